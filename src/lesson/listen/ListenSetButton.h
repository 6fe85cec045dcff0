#pragma once

#include <memory>
#include <vector>

#include "content/Set.h"
#include "host/core/Behaviour.h"

namespace host {
class Picture;
class Text;
}  // namespace host

// One set in the gallery, showing its six phonics: a set the child has completed takes the
// completed picture and white, outlined labels, and opens its recordings; the others keep their
// look and do not react.
class ListenSetButton : public host::Behaviour {
  public:
    int setId = 0;
    std::shared_ptr<host::Picture> completedSetSprite;
    SetPtr loadedSet;
    std::vector<host::Text*> phonicLabels;

    void SetSelected();

  protected:
    void OnStart() override;

  private:
    void ShowCompleted();
};
