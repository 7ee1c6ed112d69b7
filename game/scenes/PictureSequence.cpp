#include "game/scenes/PictureSequence.h"

void PictureSequence::Start() {
    for (const engine::Ref<engine::GameObject>& picture : pictures)
        if (picture) picture->SetActive(false);
    StartSequence(Run());
}

engine::Sequence PictureSequence::Run() {
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (i > 0 && pictures[i - 1]) pictures[i - 1]->SetActive(false);
        if (pictures[i]) pictures[i]->SetActive(true);
        co_await engine::Seconds(secondsEach);
    }
    onFinished.Invoke();
}
