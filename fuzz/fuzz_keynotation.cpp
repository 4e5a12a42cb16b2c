// The keystroke notation: any text parses without crashing, and an escaped text parses back
// to exactly its own characters, typed one by one.

#include <QString>
#include <cstdint>
#include <cstdlib>

#include "core/util/KeyNotation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const KeyNotation::Parsed any = KeyNotation::Parse(text);
    if (any.ok != any.error.isEmpty()) std::abort();
    if (!any.ok && (any.where < 0 || !any.keys.isEmpty())) std::abort();
    // A repeat count is bounded, so no text asks for more keys than its braces allow.
    if (any.keys.size() > (text.size() + 1) * KeyNotation::kMaxRepeat) std::abort();
    (void)KeyNotation::Describe(any.keys);

    const KeyNotation::Parsed back = KeyNotation::Parse(KeyNotation::Escape(text));
    if (!back.ok || back.keys != KeyNotation::Typed(text)) std::abort();
    return 0;
}
