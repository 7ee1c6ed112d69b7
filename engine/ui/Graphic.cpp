#include "engine/ui/Graphic.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Rect Graphic::ScreenRect() const {
    RectTransform* r = rectTransform();
    return r ? r->ScreenRect() : Rect();
}

}  // namespace engine
