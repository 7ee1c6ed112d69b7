#include "engine/render/gl/GLApi.h"

#include <string>

#include "engine/core/Log.h"

#ifndef __EMSCRIPTEN__
#define SLUICE_GL_DEFINE(name, type) type sluice_##name = nullptr;
SLUICE_GL_FUNCTIONS(SLUICE_GL_DEFINE)
#undef SLUICE_GL_DEFINE
#endif

namespace engine::gl {

bool LoadFunctions(ProcLoader loader) {
#ifdef __EMSCRIPTEN__
    (void)loader;
    return true;
#else
    std::string missing;
    if (!loader) {
        Log::Error("OpenGL: no function loader");
        return false;
    }
#define SLUICE_GL_LOAD(name, type)                                 \
    sluice_##name = reinterpret_cast<type>(loader(#name));         \
    if (!sluice_##name) missing += missing.empty() ? #name : " " #name;
    SLUICE_GL_FUNCTIONS(SLUICE_GL_LOAD)
#undef SLUICE_GL_LOAD
    if (!missing.empty()) {
        Log::Error("OpenGL: missing functions: " + missing);
        return false;
    }
    return true;
#endif
}

const char* ShaderPrefix() {
#ifdef __EMSCRIPTEN__
    return "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n";
#else
    return "#version 330 core\n";
#endif
}

}  // namespace engine::gl
