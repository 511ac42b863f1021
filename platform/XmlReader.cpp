#include "platform/XmlReader.h"

#include "platform/XmlChars.h"

#include <algorithm>
#include <cstdint>
#include <pugixml.hpp>
#include <utility>
#include <vector>

namespace platform {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Parsing keeps text, CDATA and a whitespace-only text when it is an element's only content
// (<名字> </名字> reads as " "); comments, processing instructions and the declaration are dropped.
// The document type is parsed only so that it can be refused.
constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol |
                                   pugi::parse_ws_pcdata_single | pugi::parse_doctype;

bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsAllSpace(std::string_view text) {
    return std::all_of(text.begin(), text.end(), IsXmlSpace);
}

// Offset of the first byte that is not part of a well-formed UTF-8 sequence of an XML character,
// or npos.
std::size_t FindInvalidCharacter(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        std::uint32_t c = 0;
        const std::size_t length = xml::DecodeUtf8(s, i, c);
        if (length == 0 || !xml::IsXmlChar(c)) {
            return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

struct Event {
    XmlNodeType type = XmlNodeType::None;
    std::string_view name; // elements
    std::string_view text; // text and whitespace
    std::size_t offset = 0;
    std::size_t end = 0;                         // a start element: the index of its end element
    std::size_t parent = std::string_view::npos; // the start element that encloses it (an end: its own)
};

// Where each element's start tag and end tag begin, in document order of the start tags. An empty
// element's end is its start.
struct TagSpan {
    std::size_t start = 0;
    std::size_t end = 0;
};

} // namespace

XmlError::XmlError(const std::string& what, XmlPosition position)
    : std::runtime_error("XML: " + what + " (line " + std::to_string(position.line) + ", column " +
                         std::to_string(position.column) + ")")
    , mPosition(position) {}

struct XmlReader::Impl {
    std::string source;
    pugi::xml_document document;
    std::vector<std::size_t> lineStarts;
    std::vector<Event> events;
    std::size_t current = 0;

    explicit Impl(std::string_view text);

    XmlPosition PositionAt(std::size_t offset) const;
    [[noreturn]] void Fail(const std::string& what, std::size_t offset) const;
    [[noreturn]] void FailHere(const std::string& expected) const;

    const Event* Current() const { return current < events.size() ? &events[current] : nullptr; }
    XmlNodeType CurrentType() const {
        return current < events.size() ? events[current].type : XmlNodeType::None;
    }
    std::size_t CurrentOffset() const {
        return current < events.size() ? events[current].offset : source.size();
    }
    std::string Describe() const;

    void IndexLines();
    std::vector<TagSpan> ScanTags(std::size_t begin) const;
    void CheckReference(std::string_view text, std::size_t offset) const;
    void BuildEvents(const std::vector<TagSpan>& spans);
    XmlNodeType MoveToContent();
    void ExpectStart(std::string_view name, bool byName);
};

XmlReader::Impl::Impl(std::string_view text)
    : source(text) {
    IndexLines();
    const std::size_t begin = source.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    if (const std::size_t bad = FindInvalidCharacter(std::string_view(source).substr(begin));
        bad != std::string_view::npos) {
        Fail("invalid UTF-8 or a character not allowed in XML", begin + bad);
    }
    const pugi::xml_parse_result result =
        document.load_buffer(source.data(), source.size(), kParseOptions, pugi::encoding_utf8);
    if (!result) {
        Fail(std::string("malformed document: ") + result.description(),
             static_cast<std::size_t>(result.offset));
    }
    bool haveRoot = false;
    for (const pugi::xml_node node : document.children()) {
        if (node.type() == pugi::node_doctype) {
            const auto at = static_cast<std::size_t>(node.offset_debug());
            Fail("a document type declaration (DTD) is not allowed", std::min(at, source.rfind("<!", at)));
        }
        if (node.type() == pugi::node_element) {
            if (haveRoot) {
                Fail("more than one root element: \"" + std::string(node.name()) + "\"",
                     static_cast<std::size_t>(node.offset_debug() - 1));
            }
            haveRoot = true;
        }
    }
    BuildEvents(ScanTags(begin));
}

void XmlReader::Impl::IndexLines() {
    lineStarts.push_back(0);
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '\n' || (source[i] == '\r' && (i + 1 == source.size() || source[i + 1] != '\n'))) {
            lineStarts.push_back(i + 1);
        }
    }
}

XmlPosition XmlReader::Impl::PositionAt(std::size_t offset) const {
    offset = std::min(offset, source.size());
    const auto next = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
    std::size_t lineStart = *(next - 1);
    if (lineStart == 0 && source.starts_with(kByteOrderMark)) {
        lineStart = std::min(kByteOrderMark.size(), offset);
    }
    int column = 1;
    for (std::size_t i = lineStart; i < offset; ++i) {
        if ((static_cast<unsigned char>(source[i]) & 0xC0u) != 0x80u) {
            ++column;
        }
    }
    return XmlPosition{static_cast<int>(next - lineStarts.begin()), column};
}

void XmlReader::Impl::Fail(const std::string& what, std::size_t offset) const {
    throw XmlError(what, PositionAt(offset));
}

std::string XmlReader::Impl::Describe() const {
    const Event* event = Current();
    if (event == nullptr) {
        return "the end of the document";
    }
    switch (event->type) {
    case XmlNodeType::Element:
        return "the start of element \"" + std::string(event->name) + "\"";
    case XmlNodeType::EndElement:
        return "the end of element \"" + std::string(event->name) + "\"";
    case XmlNodeType::Text:
    case XmlNodeType::Whitespace: {
        constexpr std::size_t kShown = 24;
        std::size_t length = std::min(kShown, event->text.size());
        while (length < event->text.size() &&
               (static_cast<unsigned char>(event->text[length]) & 0xC0u) == 0x80u) {
            --length; // cut between characters, not inside one
        }
        std::string shown(event->text.substr(0, length));
        if (length < event->text.size()) {
            shown += "...";
        }
        return "text \"" + shown + "\"";
    }
    case XmlNodeType::None:
        break;
    }
    return "the end of the document";
}

void XmlReader::Impl::FailHere(const std::string& expected) const {
    Fail("expected " + expected + " but found " + Describe(), CurrentOffset());
}

// A light second pass over the (already well-formed) text: pugixml keeps no position for end tags
// and accepts two things that XML does not, text outside the root element and stray '&'.
std::vector<TagSpan> XmlReader::Impl::ScanTags(std::size_t begin) const {
    const std::string_view s = source;
    std::vector<TagSpan> spans;
    std::vector<std::size_t> open;
    auto skipPast = [&](std::size_t from, std::string_view terminator) {
        const std::size_t at = s.find(terminator, from);
        return at == std::string_view::npos ? s.size() : at + terminator.size();
    };
    std::size_t i = begin;
    while (i < s.size()) {
        const std::size_t tag = std::min(s.find('<', i), s.size());
        const std::string_view text = s.substr(i, tag - i);
        if (open.empty() && !IsAllSpace(text)) {
            const std::size_t first =
                i + static_cast<std::size_t>(std::find_if_not(text.begin(), text.end(), IsXmlSpace) -
                                             text.begin());
            Fail("text outside the root element", first);
        }
        CheckReference(text, i);
        if (tag == s.size()) {
            break;
        }
        const std::string_view rest = s.substr(tag);
        if (rest.starts_with("<!--")) {
            i = skipPast(tag + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            i = skipPast(tag + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            i = skipPast(tag + 2, "?>");
        } else if (rest.starts_with("</")) {
            if (!open.empty()) {
                spans[open.back()].end = tag;
                open.pop_back();
            }
            i = skipPast(tag + 2, ">");
        } else {
            // A start tag; attribute values may hold '>' and '/'.
            std::size_t j = tag + 1;
            char quote = 0;
            for (; j < s.size(); ++j) {
                const char c = s[j];
                if (quote != 0) {
                    quote = c == quote ? 0 : quote;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            const bool empty = j < s.size() && s[j - 1] == '/';
            spans.push_back(TagSpan{tag, tag});
            if (!empty) {
                open.push_back(spans.size() - 1);
            }
            i = std::min(j + 1, s.size());
        }
    }
    return spans;
}

// Character data may use only the five predefined entities and references to XML characters.
void XmlReader::Impl::CheckReference(std::string_view text, std::size_t offset) const {
    for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
        const std::size_t semicolon = text.find(';', at);
        const std::string_view name = semicolon == std::string_view::npos
                                          ? std::string_view()
                                          : text.substr(at + 1, semicolon - at - 1);
        bool valid = name == "lt" || name == "gt" || name == "amp" || name == "apos" || name == "quot";
        if (!valid && name.size() >= 2 && name[0] == '#') {
            const bool hex = name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            std::uint32_t value = 0;
            valid = !digits.empty() && digits.size() <= 8;
            for (const char c : digits) {
                int digit = -1;
                if (c >= '0' && c <= '9') {
                    digit = c - '0';
                } else if (hex && c >= 'a' && c <= 'f') {
                    digit = c - 'a' + 10;
                } else if (hex && c >= 'A' && c <= 'F') {
                    digit = c - 'A' + 10;
                }
                if (digit < 0) {
                    valid = false;
                    break;
                }
                value = value * (hex ? 16u : 10u) + static_cast<std::uint32_t>(digit);
            }
            valid = valid && xml::IsXmlChar(value);
        }
        if (!valid) {
            Fail("'&' that starts no known entity or character reference", offset + at);
        }
    }
}

void XmlReader::Impl::BuildEvents(const std::vector<TagSpan>& spans) {
    // Walks the tree without recursion, so deep nesting cannot exhaust the stack.
    struct Frame {
        pugi::xml_node element;
        pugi::xml_node next; // the next child to visit
        std::size_t startEvent;
        std::size_t span;
    };
    std::size_t elementCount = 0;
    auto spanOf = [&](pugi::xml_node element) {
        const std::size_t index = elementCount++;
        const auto nameOffset = static_cast<std::size_t>(element.offset_debug());
        // Fall back to the start tag for the end position should the two passes ever disagree.
        if (index < spans.size() && spans[index].start + 1 == nameOffset) {
            return spans[index];
        }
        return TagSpan{nameOffset - 1, nameOffset - 1};
    };
    std::vector<Frame> stack;
    auto enclosing = [&] {
        return stack.empty() ? std::string_view::npos : stack.back().startEvent;
    };
    auto enter = [&](pugi::xml_node element) {
        const TagSpan span = spanOf(element);
        events.push_back(Event{XmlNodeType::Element, element.name(), {}, span.start, 0, enclosing()});
        stack.push_back(Frame{element, element.first_child(), events.size() - 1, span.end});
    };
    for (const pugi::xml_node node : document.children()) {
        if (node.type() == pugi::node_element) {
            enter(node);
        }
    }
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (!frame.next) {
            events.push_back(
                Event{XmlNodeType::EndElement, frame.element.name(), {}, frame.span, 0, frame.startEvent});
            events[frame.startEvent].end = events.size() - 1;
            stack.pop_back();
            continue;
        }
        const pugi::xml_node child = frame.next;
        frame.next = child.next_sibling();
        switch (child.type()) {
        case pugi::node_element:
            enter(child); // invalidates `frame`
            break;
        case pugi::node_pcdata: {
            const std::string_view text = child.value();
            events.push_back(Event{IsAllSpace(text) ? XmlNodeType::Whitespace : XmlNodeType::Text,
                                   {},
                                   text,
                                   static_cast<std::size_t>(child.offset_debug()),
                                   0,
                                   enclosing()});
            break;
        }
        case pugi::node_cdata:
            events.push_back(Event{XmlNodeType::Text,
                                   {},
                                   child.value(),
                                   static_cast<std::size_t>(child.offset_debug()),
                                   0,
                                   enclosing()});
            break;
        default:
            break;
        }
    }
}

XmlNodeType XmlReader::Impl::MoveToContent() {
    while (CurrentType() == XmlNodeType::Whitespace) {
        ++current;
    }
    return CurrentType();
}

void XmlReader::Impl::ExpectStart(std::string_view name, bool byName) {
    MoveToContent();
    const Event* event = Current();
    if (event == nullptr || event->type != XmlNodeType::Element || (byName && event->name != name)) {
        FailHere(byName ? "the start of element \"" + std::string(name) + "\""
                        : std::string("a start element"));
    }
}

XmlReader::XmlReader(std::string_view document)
    : mImpl(std::make_unique<Impl>(document)) {}
XmlReader::~XmlReader() = default;
XmlReader::XmlReader(XmlReader&&) noexcept = default;
XmlReader& XmlReader::operator=(XmlReader&&) noexcept = default;

XmlNodeType XmlReader::NodeType() const {
    return mImpl->CurrentType();
}

std::string_view XmlReader::Name() const {
    const Event* event = mImpl->Current();
    return event == nullptr ? std::string_view() : event->name;
}

XmlPosition XmlReader::Position() const {
    return mImpl->PositionAt(mImpl->CurrentOffset());
}

XmlNodeType XmlReader::MoveToContent() {
    return mImpl->MoveToContent();
}

bool XmlReader::IsStartElement() {
    return MoveToContent() == XmlNodeType::Element;
}

bool XmlReader::IsStartElement(std::string_view name) {
    return MoveToContent() == XmlNodeType::Element && Name() == name;
}

void XmlReader::ReadStartElement() {
    mImpl->ExpectStart({}, false);
    ++mImpl->current;
}

void XmlReader::ReadStartElement(std::string_view name) {
    mImpl->ExpectStart(name, true);
    ++mImpl->current;
}

std::string XmlReader::ReadElementString(std::string_view name) {
    mImpl->ExpectStart(name, true);
    ++mImpl->current;
    std::string text;
    while (mImpl->CurrentType() == XmlNodeType::Text || mImpl->CurrentType() == XmlNodeType::Whitespace) {
        text += mImpl->Current()->text;
        ++mImpl->current;
    }
    if (mImpl->CurrentType() != XmlNodeType::EndElement) {
        // Only a child element can stand here: the end of this element always follows its content.
        mImpl->Fail("element \"" + std::string(name) + "\" may hold only text but holds " + mImpl->Describe(),
                    mImpl->CurrentOffset());
    }
    ++mImpl->current;
    return text;
}

void XmlReader::ReadEndElement() {
    if (MoveToContent() != XmlNodeType::EndElement) {
        const Event* event = mImpl->Current();
        mImpl->FailHere(event == nullptr || event->parent == std::string_view::npos
                            ? std::string("an end element")
                            : "the end of element \"" + std::string(mImpl->events[event->parent].name) +
                                  "\"");
    }
    ++mImpl->current;
}

void XmlReader::Skip() {
    const Event* event = mImpl->Current();
    if (event == nullptr) {
        return;
    }
    mImpl->current = event->type == XmlNodeType::Element ? event->end + 1 : mImpl->current + 1;
}

} // namespace platform
