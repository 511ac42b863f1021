#include "platform/XmlWriter.h"

#include "platform/XmlChars.h"

#include <cstdint>
#include <pugixml.hpp>
#include <stdexcept>
#include <vector>

namespace platform {

namespace {

using xml::DecodeUtf8;
using xml::IsXmlChar;

// The name production of XML, with every non-ASCII letter allowed (as the names of the files are).
bool IsNameStart(std::uint32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0xC0;
}

bool IsNameChar(std::uint32_t c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7;
}

void CheckName(std::string_view name) {
    bool valid = !name.empty();
    for (std::size_t i = 0; valid && i < name.size();) {
        std::uint32_t c = 0;
        const std::size_t length = DecodeUtf8(name, i, c);
        valid = length != 0 && IsXmlChar(c) && (i == 0 ? IsNameStart(c) : IsNameChar(c));
        i += length;
    }
    if (!valid) {
        throw std::invalid_argument("XmlWriter: invalid element name \"" + std::string(name) + "\"");
    }
}

void CheckText(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t c = 0;
        const std::size_t length = DecodeUtf8(text, i, c);
        if (length == 0 || !IsXmlChar(c)) {
            throw std::invalid_argument(
                "XmlWriter: text is not UTF-8 or holds a character XML does not allow, at byte " +
                std::to_string(i));
        }
        i += length;
    }
}

struct StringSink : pugi::xml_writer {
    std::string text;
    void write(const void* data, std::size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
};

} // namespace

struct XmlWriter::Impl {
    XmlWriterSettings settings;
    pugi::xml_document document;
    std::vector<pugi::xml_node> open;
    bool rootWritten = false;
};

XmlWriter::XmlWriter(XmlWriterSettings settings)
    : mImpl(std::make_unique<Impl>()) {
    mImpl->settings = std::move(settings);
    if (!mImpl->settings.omitXmlDeclaration) {
        pugi::xml_node declaration = mImpl->document.append_child(pugi::node_declaration);
        declaration.append_attribute("version") = "1.0";
        declaration.append_attribute("encoding") = "utf-8";
    }
}

XmlWriter::~XmlWriter() = default;
XmlWriter::XmlWriter(XmlWriter&&) noexcept = default;
XmlWriter& XmlWriter::operator=(XmlWriter&&) noexcept = default;

void XmlWriter::WriteStartElement(std::string_view name) {
    CheckName(name);
    if (mImpl->open.empty()) {
        if (mImpl->rootWritten) {
            throw std::logic_error("XmlWriter: a second root element \"" + std::string(name) + "\"");
        }
        mImpl->rootWritten = true;
    }
    pugi::xml_node parent = mImpl->open.empty() ? pugi::xml_node(mImpl->document) : mImpl->open.back();
    mImpl->open.push_back(parent.append_child(std::string(name).c_str()));
}

void XmlWriter::WriteString(std::string_view text) {
    CheckText(text);
    if (mImpl->open.empty()) {
        throw std::logic_error("XmlWriter: text outside an element");
    }
    if (text.empty()) {
        return; // nothing to write, and the element may still close as <name />
    }
    pugi::xml_node parent = mImpl->open.back();
    // Consecutive strings join into one text node, as they read back.
    pugi::xml_node last = parent.last_child();
    if (last.type() == pugi::node_pcdata) {
        last.set_value((std::string(last.value()) + std::string(text)).c_str());
    } else {
        parent.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
    }
}

void XmlWriter::WriteElementString(std::string_view name, std::string_view text) {
    CheckText(text);
    WriteStartElement(name);
    WriteString(text);
    WriteEndElement();
}

void XmlWriter::WriteEndElement() {
    if (mImpl->open.empty()) {
        throw std::logic_error("XmlWriter: an end element without an open element");
    }
    mImpl->open.pop_back();
}

std::string XmlWriter::ToString() const {
    StringSink sink;
    const unsigned flags =
        (mImpl->settings.indent ? pugi::format_indent : pugi::format_raw) | pugi::format_no_declaration;
    mImpl->document.save(sink, mImpl->settings.indentChars.c_str(), flags, pugi::encoding_utf8);
    return sink.text;
}

} // namespace platform
