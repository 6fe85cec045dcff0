#pragma once

// "FunnyFaces" until the photo game lands: says what will come and leads on to the outro.
class FunnyFacesPlaceholder {
  public:
    static constexpr const char* Name = "FunnyFaces";
    static void Build();
};
