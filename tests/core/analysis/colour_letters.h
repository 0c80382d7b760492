/*
 * Turns text colours into letters and back, so a whole colouring can be written and compared as
 * one string. Black, bracket, tag and green colours survive the round trip; another colour becomes
 * '?', which reads back as black.
 */
#pragma once
// Colours written as one letter per byte, so a fixture shows the colour of every character.
#include <string>
#include <vector>

#include "core/analysis/quick_check.h"

namespace tessary::test {

// The green part is the middle byte, so the value is the same whether red comes lowest or highest.
inline constexpr ColourRef kGreen = 0x008000;

inline char ColourLetter(ColourRef c) {
    switch (c) {
        case kBlack:
            return 'k';
        case analysis::kBracketColour:
            return 'r';
        case analysis::kTagColour:
            return 'b';
        case kGreen:
            return 'g';
        default:
            return '?';
    }
}

inline ColourRef LetterColour(char c) {
    switch (c) {
        case 'r':
            return analysis::kBracketColour;
        case 'b':
            return analysis::kTagColour;
        case 'g':
            return kGreen;
        default:
            return kBlack;
    }
}

inline std::string Letters(const std::vector<ColourRef>& colours) {
    std::string out;
    for (ColourRef c : colours) out += ColourLetter(c);
    return out;
}

inline std::vector<ColourRef> FromLetters(const std::string& letters) {
    std::vector<ColourRef> out;
    for (char c : letters) out.push_back(LetterColour(c));
    return out;
}

}  // namespace tessary::test
