/*
 * Builds a second label when enabled, copies the first label's place and style to it, and destroys
 * it when disabled. Later changes to the label's text or style show only after another
 * UpdateUnderline().
 */
#include "ui/widgets/Underline.h"

#include "host/core/HostObject.h"
#include "host/ui/Markup.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "host/ui/Utf8.h"

void Underline::OnEnable() {
    if (!text) text = Object().GetComponent<host::Text>();
    if (!text || !Object().Parent()) return;
    const size_t index = Object().SiblingIndex();
    underlineText = &host::UiFactory::CreateText(*Object().Parent(), Object().Name() + "_Underline", "");
    // Taking over the label's index puts the underline before it among the siblings, so the label
    // is drawn on top.
    underlineText->Object().SetSiblingIndex(index);
    const host::RectTransform& own = text->Rect();
    host::RectTransform& line = underlineText->Rect();
    line.anchorMin = own.anchorMin;
    line.anchorMax = own.anchorMax;
    line.pivot = own.pivot;
    line.anchoredPosition = own.anchoredPosition;
    line.sizeDelta = own.sizeDelta;
    UpdateUnderline();
}

void Underline::OnDisable() {
    if (underlineText) host::HostObject::Destroy(underlineText->Object());
    underlineText = nullptr;
}

// Markup is not shown, so it is not underlined either.
void Underline::UpdateUnderline() {
    if (!text || !underlineText) return;
    underlineText->fontStyle = text->fontStyle;
    underlineText->fontSize = text->fontSize;
    underlineText->color = text->color;
    underlineText->alignment = text->alignment;
    underlineText->wrap = text->wrap;
    underlineText->lineSpacing = text->lineSpacing;
    underlineText->raycastTarget = false;
    // Characters are counted, not bytes: "Zoë" takes four bytes in UTF-8 but gets three
    // underscores.
    underlineText->text = std::string(host::Utf8::Count(host::Markup::Strip(text->text)), '_');
}
