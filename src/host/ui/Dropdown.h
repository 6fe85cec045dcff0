#pragma once

#include <string>
#include <vector>

#include "host/core/Event.h"
#include "host/ui/Selectable.h"

namespace host {

class Text;

// A choice list: shows the chosen option in its caption; a click opens the list of options
// below it, a click on an option chooses it, a click elsewhere closes the list.
class Dropdown : public Selectable {
  public:
    std::vector<std::string> options;
    Text* captionText = nullptr;
    Event<int> onValueChanged;

    int Value() const { return value; }
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    bool IsExpanded() const { return expanded; }
    void Show();
    void Hide();
    void RefreshShownValue();
    // The option under a screen point while the list is open, or -1.
    int OptionAt(Vec2 screenPoint) const;

    void OnClick() override;
    void DrawOverlay(const DrawContext& context) override;
    void OnCapturedPress(Vec2 screenPoint) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    Rect OptionRect(int index) const;
    int value = 0;
    bool expanded = false;
};

}  // namespace host
