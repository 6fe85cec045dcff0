/*
 * Delegates the whole scene to SetBoard, choosing its Intro variant.
 */
#include "scenes/PhonicsIntroScene.h"

#include "scenes/SetBoard.h"

void PhonicsIntroScene::Build() {
    SetBoard::BuildScene(SetBoard::Intro);
}
