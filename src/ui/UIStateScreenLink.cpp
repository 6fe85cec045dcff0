#include "ui/UIStateScreenLink.h"

#include "ui/UIState.h"

void UIStateScreenLink::OnDestroy() {
    if (state) state->ScreenDestroyed();
}
