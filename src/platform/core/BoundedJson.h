#pragma once
// The one way outside data (the data folder, content, remote config) becomes
// JSON. The text is checked before it is parsed: a file larger than the size
// cap or nested deeper than the depth limit is refused with an error naming the
// file, so a damaged or hostile file can neither exhaust memory nor overflow the
// stack in the parser, in a copy or in the destructor of the tree.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Registry.h"

namespace Engine {

class BoundedJson {
public:
    // Far above any real file of the game (progress files are a few kilobytes,
    // the largest scene well under a megabyte).
    static constexpr size_t kMaxBytes = 16u * 1024u * 1024u;
    // Real documents nest fewer than 20 levels.
    static constexpr int kMaxDepth = 128;

    struct Limits {
        size_t maxBytes = kMaxBytes;
        int maxDepth = kMaxDepth;
    };

    struct Result {
        std::optional<Json> doc;  // absent when refused or malformed
        std::string error;        // "<source>: <why>" when absent
        explicit operator bool() const { return doc.has_value(); }
    };

    // The limits alone, for readers that parse the text their own way: the
    // error Parse would give for a text over them, or nothing.
    static std::optional<std::string> CheckLimits(std::string_view text, const std::string& source);
    static std::optional<std::string> CheckLimits(std::string_view text, const std::string& source, const Limits& limits);

    // `source` names the file (or feed) in the error.
    static Result Parse(std::string_view text, const std::string& source);
    static Result Parse(std::string_view text, const std::string& source, const Limits& limits);

    // The deepest nesting of arrays and objects in the text (strings are
    // skipped), stopping early once `stopAbove` is passed. Linear, no recursion.
    static int Depth(std::string_view text, int stopAbove);

    // "16 MB" style text of a byte count, for errors.
    static std::string SizeText(size_t bytes);
};

} // namespace Engine
