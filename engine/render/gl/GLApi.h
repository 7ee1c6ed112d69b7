#pragma once
// OpenGL entry points for the renderer. The web links WebGL 2 (OpenGL ES 3.0)
// directly; the desktop asks the window library for each GL 3.3 core function
// once a context is current, so no loader library is needed. Renderer code
// calls the usual gl* names either way.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>
#endif

namespace engine::gl {

using Proc = void (*)();
using ProcLoader = Proc (*)(const char* name);

// Fills the function table (nothing to do on the web). False, with the
// missing names logged, when the context lacks one.
bool LoadFunctions(ProcLoader loader);

// "#version 330 core" on the desktop, "#version 300 es" with precision on the
// web: the renderer's shaders are written once for both.
const char* ShaderPrefix();

}  // namespace engine::gl

#ifndef __EMSCRIPTEN__
#define SLUICE_GL_FUNCTIONS(X)                                  \
    X(glActiveTexture, PFNGLACTIVETEXTUREPROC)                  \
    X(glAttachShader, PFNGLATTACHSHADERPROC)                    \
    X(glBindBuffer, PFNGLBINDBUFFERPROC)                        \
    X(glBindTexture, PFNGLBINDTEXTUREPROC)                      \
    X(glBindVertexArray, PFNGLBINDVERTEXARRAYPROC)              \
    X(glBlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC)          \
    X(glBufferData, PFNGLBUFFERDATAPROC)                        \
    X(glBufferSubData, PFNGLBUFFERSUBDATAPROC)                  \
    X(glClear, PFNGLCLEARPROC)                                  \
    X(glClearColor, PFNGLCLEARCOLORPROC)                        \
    X(glColorMask, PFNGLCOLORMASKPROC)                          \
    X(glCompileShader, PFNGLCOMPILESHADERPROC)                  \
    X(glCreateProgram, PFNGLCREATEPROGRAMPROC)                  \
    X(glCreateShader, PFNGLCREATESHADERPROC)                    \
    X(glCullFace, PFNGLCULLFACEPROC)                            \
    X(glDeleteBuffers, PFNGLDELETEBUFFERSPROC)                  \
    X(glDeleteProgram, PFNGLDELETEPROGRAMPROC)                  \
    X(glDeleteShader, PFNGLDELETESHADERPROC)                    \
    X(glDeleteTextures, PFNGLDELETETEXTURESPROC)                \
    X(glDeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC)        \
    X(glDepthFunc, PFNGLDEPTHFUNCPROC)                          \
    X(glDepthMask, PFNGLDEPTHMASKPROC)                          \
    X(glDisable, PFNGLDISABLEPROC)                              \
    X(glDrawArrays, PFNGLDRAWARRAYSPROC)                        \
    X(glDrawElements, PFNGLDRAWELEMENTSPROC)                    \
    X(glEnable, PFNGLENABLEPROC)                                \
    X(glEnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC) \
    X(glFrontFace, PFNGLFRONTFACEPROC)                          \
    X(glFinish, PFNGLFINISHPROC)                                \
    X(glGenBuffers, PFNGLGENBUFFERSPROC)                        \
    X(glGenTextures, PFNGLGENTEXTURESPROC)                      \
    X(glGenVertexArrays, PFNGLGENVERTEXARRAYSPROC)              \
    X(glGetError, PFNGLGETERRORPROC)                            \
    X(glGetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC)          \
    X(glGetProgramiv, PFNGLGETPROGRAMIVPROC)                    \
    X(glGetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC)            \
    X(glGetShaderiv, PFNGLGETSHADERIVPROC)                      \
    X(glGetString, PFNGLGETSTRINGPROC)                          \
    X(glGetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)        \
    X(glLinkProgram, PFNGLLINKPROGRAMPROC)                      \
    X(glPixelStorei, PFNGLPIXELSTOREIPROC)                      \
    X(glReadBuffer, PFNGLREADBUFFERPROC)                        \
    X(glReadPixels, PFNGLREADPIXELSPROC)                        \
    X(glShaderSource, PFNGLSHADERSOURCEPROC)                    \
    X(glTexImage2D, PFNGLTEXIMAGE2DPROC)                        \
    X(glTexParameteri, PFNGLTEXPARAMETERIPROC)                  \
    X(glTexSubImage2D, PFNGLTEXSUBIMAGE2DPROC)                  \
    X(glUniform1f, PFNGLUNIFORM1FPROC)                          \
    X(glUniform1i, PFNGLUNIFORM1IPROC)                          \
    X(glUniform3f, PFNGLUNIFORM3FPROC)                          \
    X(glUniform3fv, PFNGLUNIFORM3FVPROC)                        \
    X(glUniform4f, PFNGLUNIFORM4FPROC)                          \
    X(glUniform4fv, PFNGLUNIFORM4FVPROC)                        \
    X(glUniformMatrix3fv, PFNGLUNIFORMMATRIX3FVPROC)            \
    X(glUniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC)            \
    X(glUseProgram, PFNGLUSEPROGRAMPROC)                        \
    X(glVertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC)      \
    X(glViewport, PFNGLVIEWPORTPROC)

#define SLUICE_GL_DECLARE(name, type) extern type sluice_##name;
SLUICE_GL_FUNCTIONS(SLUICE_GL_DECLARE)
#undef SLUICE_GL_DECLARE

#define glActiveTexture sluice_glActiveTexture
#define glAttachShader sluice_glAttachShader
#define glBindBuffer sluice_glBindBuffer
#define glBindTexture sluice_glBindTexture
#define glBindVertexArray sluice_glBindVertexArray
#define glBlendFuncSeparate sluice_glBlendFuncSeparate
#define glBufferData sluice_glBufferData
#define glBufferSubData sluice_glBufferSubData
#define glClear sluice_glClear
#define glClearColor sluice_glClearColor
#define glColorMask sluice_glColorMask
#define glCompileShader sluice_glCompileShader
#define glCreateProgram sluice_glCreateProgram
#define glCreateShader sluice_glCreateShader
#define glCullFace sluice_glCullFace
#define glDeleteBuffers sluice_glDeleteBuffers
#define glDeleteProgram sluice_glDeleteProgram
#define glDeleteShader sluice_glDeleteShader
#define glDeleteTextures sluice_glDeleteTextures
#define glDeleteVertexArrays sluice_glDeleteVertexArrays
#define glDepthFunc sluice_glDepthFunc
#define glDepthMask sluice_glDepthMask
#define glDisable sluice_glDisable
#define glDrawArrays sluice_glDrawArrays
#define glDrawElements sluice_glDrawElements
#define glEnable sluice_glEnable
#define glEnableVertexAttribArray sluice_glEnableVertexAttribArray
#define glFinish sluice_glFinish
#define glFrontFace sluice_glFrontFace
#define glGenBuffers sluice_glGenBuffers
#define glGenTextures sluice_glGenTextures
#define glGenVertexArrays sluice_glGenVertexArrays
#define glGetError sluice_glGetError
#define glGetProgramInfoLog sluice_glGetProgramInfoLog
#define glGetProgramiv sluice_glGetProgramiv
#define glGetShaderInfoLog sluice_glGetShaderInfoLog
#define glGetShaderiv sluice_glGetShaderiv
#define glGetString sluice_glGetString
#define glGetUniformLocation sluice_glGetUniformLocation
#define glLinkProgram sluice_glLinkProgram
#define glPixelStorei sluice_glPixelStorei
#define glReadBuffer sluice_glReadBuffer
#define glReadPixels sluice_glReadPixels
#define glShaderSource sluice_glShaderSource
#define glTexImage2D sluice_glTexImage2D
#define glTexParameteri sluice_glTexParameteri
#define glTexSubImage2D sluice_glTexSubImage2D
#define glUniform1f sluice_glUniform1f
#define glUniform1i sluice_glUniform1i
#define glUniform3f sluice_glUniform3f
#define glUniform3fv sluice_glUniform3fv
#define glUniform4f sluice_glUniform4f
#define glUniform4fv sluice_glUniform4fv
#define glUniformMatrix3fv sluice_glUniformMatrix3fv
#define glUniformMatrix4fv sluice_glUniformMatrix4fv
#define glUseProgram sluice_glUseProgram
#define glVertexAttribPointer sluice_glVertexAttribPointer
#define glViewport sluice_glViewport
#endif
