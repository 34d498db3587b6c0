#include "standin/Echo.h"

namespace standin {

namespace {

constexpr std::size_t LONGEST_WORD = 200;  ///< a longer run of non-blank bytes in a message is cut
constexpr std::size_t WORD_HEAD = 60, WORD_TAIL = 40;
constexpr std::size_t LONGEST_MESSAGE = 1000;  ///< bytes, after the words were cut
constexpr std::size_t MESSAGE_HEAD = 600, MESSAGE_TAIL = 300;

bool Continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first `n` bytes, fewer where the n-th would split a UTF-8 character.
std::string_view Head(std::string_view text, std::size_t n) {
    while (n > 0 && n < text.size() && Continues(text[n])) --n;
    return text.substr(0, n);
}

// The last `n` bytes, fewer where they would start inside a UTF-8 character.
std::string_view Tail(std::string_view text, std::size_t n) {
    std::size_t from = text.size() - n;
    while (from < text.size() && Continues(text[from])) ++from;
    return text.substr(from);
}

// Characters a message shows as escapes: C1 controls (0x9B starts a terminal
// sequence as ESC [ does), and those that reorder or break the text around
// them (bidirectional marks, embeddings, overrides and isolates; line and
// paragraph separators).
struct CodeRange {
    char32_t first, last;
};
constexpr CodeRange ESCAPED[] = {
    {0x80, 0x9F}, {0x61C, 0x61C}, {0x200E, 0x200F}, {0x2028, 0x2029}, {0x202A, 0x202E}, {0x2066, 0x2069},
};

constexpr char HEX[] = "0123456789abcdef";

void Hex(unsigned value, std::string& out) {
    bool started = false;
    for (int shift = 20; shift >= 0; shift -= 4) {
        const unsigned digit = (value >> shift) & 15;
        if (digit == 0 && !started && shift > 0) continue;
        started = true;
        out += HEX[digit];
    }
}

// The length of the well-formed UTF-8 character at the start of `text` and
// its code point; 0 for a byte that starts none (stray, overlong, a surrogate, beyond U+10FFFF).
std::size_t Character(std::string_view text, char32_t& code) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(0);
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;  // what the second byte may be
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07;
    else return 0;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if (!Continues(text[i])) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    return length;
}

// Control bytes and bytes that are no UTF-8 as \xNN, the characters above as \u{NNNN}.
void Escape(std::string_view text, std::string& out) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        char32_t code = 0;
        const std::size_t length = c < 0x80 ? 0 : Character(text.substr(i), code);
        if (length == 0) {
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 15];
            ++i;
            continue;
        }
        bool escaped = false;
        for (const CodeRange& r : ESCAPED) escaped = escaped || (code >= r.first && code <= r.last);
        if (escaped) {
            out += "\\u{";
            Hex(static_cast<unsigned>(code), out);
            out += '}';
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
}

}  // namespace

std::string Echo(std::string_view text, std::size_t limit) {
    std::string out;
    const bool cut = text.size() > limit;
    if (cut) text = Head(text, limit);
    Escape(text, out);
    if (cut) out += "...";
    return out;
}

std::string EchoMessage(std::string_view text) {
    std::string cut;
    while (!text.empty()) {
        const std::size_t blank = text.find(' ');
        const std::string_view word = text.substr(0, blank);
        if (word.size() > LONGEST_WORD) {
            cut += Head(word, WORD_HEAD);
            cut += "...";
            cut += Tail(word, WORD_TAIL);
        } else {
            cut += word;
        }
        if (blank == std::string_view::npos) break;
        cut += ' ';
        text.remove_prefix(blank + 1);
    }
    // Short words may still add up (an argument of a hundred thousand of them).
    if (cut.size() > LONGEST_MESSAGE) {
        std::string_view head = Head(cut, MESSAGE_HEAD), tail = Tail(cut, MESSAGE_TAIL);
        while (head.ends_with(' ')) head.remove_suffix(1);
        while (tail.starts_with(' ')) tail.remove_prefix(1);
        cut = std::string(head) + " ... " + std::string(tail);
    }
    std::string out;
    Escape(cut, out);
    return out;
}

}  // namespace standin
