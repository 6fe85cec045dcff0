#include "lesson/PhonicLabel.h"

#include "content/Phonic.h"
#include "host/ui/Text.h"

void PhonicLabel::Show(host::Text& label, const Phonic& phonic) {
    label.text = phonic.displayedText;
    label.fontStyle = phonic.italicise ? host::FontStyle::Italic : host::FontStyle::Normal;
    // Italics alone mean nothing to a child who cannot read yet: the second sound is marked too.
    label.underline = phonic.italicise;
}
