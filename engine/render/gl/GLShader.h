#pragma once
// One linked GL program built from shader bodies shared by the desktop and
// the web; the version line is added here. Attribute locations are fixed in
// the sources with layout qualifiers.
#include <string>

#include "engine/render/gl/GLApi.h"

namespace engine::gl {

class GLShader {
public:
    GLShader() = default;
    GLShader(const GLShader&) = delete;
    GLShader& operator=(const GLShader&) = delete;
    ~GLShader();

    // False, with the compiler's message logged, when either stage fails.
    bool Build(const char* name, const char* vertexBody, const char* fragmentBody);
    void Use() const { glUseProgram(program_); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }
    bool valid() const { return program_ != 0; }

private:
    GLuint program_ = 0;
};

}  // namespace engine::gl
