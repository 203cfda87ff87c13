#pragma once
// Owners of GL objects: each deletes its object when it goes (while the context is current).
#include <GLES3/gl3.h>

#include <utility>

namespace ct::gl {

/// How one kind of GL object is made and deleted: most come in arrays (glGen*/glDelete*), programs
/// and shaders one by one.
template <void (*Gen)(GLsizei, GLuint*), void (*Del)(GLsizei, const GLuint*)>
struct ArrayKind {
    static GLuint Make() {
        GLuint id = 0;
        Gen(1, &id);
        return id;
    }
    static void Delete(GLuint id) { Del(1, &id); }
};
template <void (*Del)(GLuint)>
struct SingleKind {
    static void Delete(GLuint id) { Del(id); }
};

template <class Kind>
class Handle {
public:
    Handle() = default;
    explicit Handle(GLuint id) : id_(id) {}
    ~Handle() { Reset(); }
    Handle(Handle&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
    Handle& operator=(Handle&& o) noexcept {
        if (this != &o) {
            Reset();
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    /// A new object of this kind, for kinds made in arrays.
    static Handle Make() requires requires { Kind::Make(); }
    { return Handle(Kind::Make()); }
    GLuint get() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void Reset() {
        if (id_) Kind::Delete(id_);
        id_ = 0;
    }

private:
    GLuint id_ = 0;
};

using Buffer = Handle<ArrayKind<glGenBuffers, glDeleteBuffers>>;
using Texture = Handle<ArrayKind<glGenTextures, glDeleteTextures>>;
using VertexArray = Handle<ArrayKind<glGenVertexArrays, glDeleteVertexArrays>>;
using Framebuffer = Handle<ArrayKind<glGenFramebuffers, glDeleteFramebuffers>>;
using Renderbuffer = Handle<ArrayKind<glGenRenderbuffers, glDeleteRenderbuffers>>;
using Program = Handle<SingleKind<glDeleteProgram>>;
using Shader = Handle<SingleKind<glDeleteShader>>;

}  // namespace ct::gl
