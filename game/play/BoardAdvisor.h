#pragma once
// Help beside a board that may be working out an answer, such as the hint:
// not part of the board, so the board may be idle meanwhile, but a run that
// asked it waits for its answer before it goes on. The hints play boards of
// their own to find theirs, so the runner knows them only by this face.
#include "engine/scene/Component.h"

class BoardAdvisor : public engine::Component {
public:
    // An answer is being worked out.
    virtual bool IsThinking() const = 0;
    // Blocks until a worker thread has answered; an answer worked out over
    // frames only comes as frames run.
    virtual void WaitForAnswer() const = 0;
};
