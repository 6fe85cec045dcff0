#pragma once

namespace host {
class Text;
}
class Phonic;

// How every lesson screen writes a phonic on a label: its text, in italics for the second sound of
// a shared spelling.
class PhonicLabel {
  public:
    static void Show(host::Text& label, const Phonic& phonic);
};
