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

void Escape(std::string_view text, std::string& out) {
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            static constexpr char HEX[] = "0123456789abcdef";
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        } else {
            out += static_cast<char>(c);
        }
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
