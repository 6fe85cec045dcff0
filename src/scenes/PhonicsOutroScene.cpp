/*
 * Delegates the whole scene to SetBoard, choosing its Outro variant.
 */
#include "scenes/PhonicsOutroScene.h"

#include "scenes/SetBoard.h"

void PhonicsOutroScene::Build() {
    SetBoard::BuildScene(SetBoard::Outro);
}
