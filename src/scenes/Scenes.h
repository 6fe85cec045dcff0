#pragma once

// Registers every scene of the child's journey under its name, leaving alone any name another
// part of the app has registered already.
class Scenes {
  public:
    static void Register();
};
