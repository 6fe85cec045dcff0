#pragma once

namespace host {
class Text;
}
class Phonic;

// How every lesson screen writes a phonic on a label: its text, in italics and with a bar under the
// letters for the second sound of a shared spelling (the long "oo" of moon, the "th" of this).
class PhonicLabel {
  public:
    static void Show(host::Text& label, const Phonic& phonic);
};
