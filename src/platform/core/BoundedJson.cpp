/*
 * Checks the size and nesting of JSON text before a document is built from it. CheckLimits
 * compares the byte count first and only then lets Depth scan, so an oversized text is refused
 * without being walked. Parse turns a refusal or a parser exception into an error string and
 * leaves the document empty.
 */
#include "platform/core/BoundedJson.h"

#include <fmt/format.h>

namespace Engine {

// Counts brackets without checking that they match. With stopAbove 128 the scan ends at the 129th
// open level and returns 129, which is enough for CheckLimits to refuse the text.
int BoundedJson::Depth(std::string_view text, int stopAbove) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            if (++depth > deepest) {
                deepest = depth;
                if (deepest > stopAbove) return deepest;
            }
            break;
        case ']':
        case '}':
            // A stray closer must not take the count below zero, or later openers would be
            // undercounted: "]][" gives 1.
            if (depth > 0) --depth;
            break;
        default: break;
        }
    }
    return deepest;
}

std::string BoundedJson::SizeText(size_t bytes) {
    // Only exact multiples are shortened: 16777216 becomes "16 MB", while 1536 stays "1536 bytes".
    if (bytes >= 1024u * 1024u && bytes % (1024u * 1024u) == 0) return fmt::format("{} MB", bytes / (1024u * 1024u));
    if (bytes >= 1024u && bytes % 1024u == 0) return fmt::format("{} KB", bytes / 1024u);
    return fmt::format("{} bytes", bytes);
}

BoundedJson::Result BoundedJson::Parse(std::string_view text, const std::string& source) {
    return Parse(text, source, Limits{});
}

std::optional<std::string> BoundedJson::CheckLimits(std::string_view text, const std::string& source) {
    return CheckLimits(text, source, Limits{});
}

std::optional<std::string> BoundedJson::CheckLimits(std::string_view text, const std::string& source, const Limits& limits) {
    if (text.size() > limits.maxBytes)
        return fmt::format("{}: {} bytes is more than the {} a file may hold; refused", source, text.size(), SizeText(limits.maxBytes));
    if (int depth = Depth(text, limits.maxDepth); depth > limits.maxDepth)
        return fmt::format("{}: nested deeper than {} levels; refused", source, limits.maxDepth);
    return std::nullopt;
}

BoundedJson::Result BoundedJson::Parse(std::string_view text, const std::string& source, const Limits& limits) {
    Result r;
    if (auto refused = CheckLimits(text, source, limits)) {
        r.error = std::move(*refused);
        return r;
    }
    try {
        r.doc = Json::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        r.error = fmt::format("{}: not valid JSON: {}", source, e.what());
    }
    return r;
}

} // namespace Engine
