#pragma once

#include <string>
#include <vector>

#include "host/core/Event.h"
#include "host/ui/Selectable.h"

namespace host {

class HostObject;
class ScrollRect;
class Text;

// A choice list: shows the chosen option in its caption; a click (or Enter) opens the list of
// options below it (above it when there is no room below), a click on an option chooses it, a
// click elsewhere or the back key closes it. The list is made of real buttons in a scroll view
// on top of the canvas ("<name>List/Viewport/Content/Option<i>"), so any number of options can
// be reached by wheel, drag or keys; it shows at most `visibleRows` at a time.
class Dropdown : public Selectable {
  public:
    std::vector<std::string> options;
    Text* captionText = nullptr;
    int visibleRows = 5;
    Event<int> onValueChanged;

    int Value() const { return value; }
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    bool IsExpanded() const { return list != nullptr; }
    void Show();
    void Hide();
    void RefreshShownValue();
    // The open list's scroll view, or nullptr.
    ScrollRect* ListView() const { return view; }

    void OnClick() override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

  private:
    void BuildOptions(HostObject& content, float rowHeight);
    void Choose(int index);
    float RowHeight() const;

    int value = 0;
    HostObject* blocker = nullptr;
    HostObject* list = nullptr;
    ScrollRect* view = nullptr;
};

}  // namespace host
