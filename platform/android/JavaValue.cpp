/*
 * Maps a JavaValue to its type tag, and a tag to the word used in error messages.
 */
#include "platform/android/JavaValue.h"

namespace platform {

JavaType TypeOf(const JavaValue& value) {
    // The case numbers follow the order of the variant's alternatives, so reordering those means
    // changing these too. An index not listed counts as Void.
    switch (value.index()) {
    case 1:
        return JavaType::Bool;
    case 2:
        return JavaType::Int;
    case 3:
        return JavaType::String;
    case 4:
        return JavaType::Object;
    default:
        return JavaType::Void;
    }
}

std::string_view TypeName(JavaType type) {
    switch (type) {
    case JavaType::Void:
        return "void";
    case JavaType::Bool:
        return "bool";
    case JavaType::Int:
        return "int";
    case JavaType::String:
        return "string";
    case JavaType::Object:
        return "object";
    }
    return "?";
}

} // namespace platform
