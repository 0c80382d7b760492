// The one search of Find and the document scans: forwards and backwards, with and without case.
#include "core/documents/text_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tessary {
namespace {

bool SameIgnoringAsciiCase(char a, char b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
    return lower(a) == lower(b);
}

// What a byte-by-byte comparison at every offset finds.
bool MatchesAt(const std::string& text, std::size_t at, const std::string& what, bool matchCase) {
    for (std::size_t k = 0; k < what.size(); ++k)
        if (matchCase ? text[at + k] != what[k] : !SameIgnoringAsciiCase(text[at + k], what[k]))
            return false;
    return true;
}

TEST(TextSearch, FindsWhatAPlainScanFinds) {
    // Letters in both cases; '@' and '`', '\xC3' and '\xE3', which differ from each other in the
    // bit that makes a letter lower case; long texts for whole blocks of candidates. The second
    // set is dense with the bytes the search looks for first, so that it gives up on them mid-way.
    const struct {
        std::string alphabet;
        std::vector<std::string> needles;
    } sets[] = {
        {"nNeEdlL <>=x@`\xC3\xE3",
         {"needle", "NEEDLE", "NeEdLe", "n", "e ", "xyz", "nn", "@", "`n", "<N", "Ne", "=<", "\xC3",
          "\xE3n"}},
        {"=<x", {"=<", "=x=", "<=<", "x<"}},
    };
    std::mt19937 rng(7);
    for (const auto& set : sets) {
        for (int round = 0; round < 60; ++round) {
            std::string text;
            const std::size_t length = round < 8 ? 300 : rng() % 40;
            while (text.size() < length) {
                text += set.alphabet[rng() % set.alphabet.size()];
                if (rng() % 61 == 0) text += "NeEdLe";
            }
            for (bool matchCase : {false, true}) {
                for (const std::string& what : set.needles) {
                    SearchOptions options;
                    options.MatchCase = matchCase;
                    const TextSearch search(what, options);
                    for (Pos from = 0; from <= Pos(text.size()) + 1; ++from) {
                        Pos next = -1, previous = -1;
                        for (Pos i = from; i + Pos(what.size()) <= Pos(text.size()); ++i)
                            if (MatchesAt(text, std::size_t(i), what, matchCase)) {
                                next = i;
                                break;
                            }
                        for (Pos i = std::min<Pos>(from, Pos(text.size()) - Pos(what.size()));
                             i >= 0; --i)
                            if (MatchesAt(text, std::size_t(i), what, matchCase)) {
                                previous = i;
                                break;
                            }
                        EXPECT_EQ(search.Next(text, from), next)
                            << '"' << text << "\" " << what << ' ' << from << ' ' << matchCase;
                        EXPECT_EQ(search.Previous(text, from), previous)
                            << '"' << text << "\" " << what << ' ' << from << ' ' << matchCase;
                        if (HasFailure()) return;
                    }
                }
            }
        }
    }
}

TEST(TextSearch, IgnoringCaseEveryLetterOfTheTextMayDiffer) {
    const struct {
        const char* text;
        const char* what;
        Pos at;
    } cases[] = {
        {"xx<BODY bgcolor", "<body", 2},  // later letters upper in the text
        {"xx<body", "<BoDy", 2},          // later letters upper in what is searched
        {"xxABCD", "aBcD", 2},
        {"xx</ScRiPt>", "</script", 2},
        {"@[\\]^", "`{|}~", -1},             // not letters, though a bit apart
        {"caf\xC3\x89", "caf\xC3\xA9", -1},  // É and é: the case of UTF-8 letters is theirs
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextSearch(c.what).Next(c.text, 0), c.at) << c.text << " / " << c.what;
        EXPECT_EQ(TextSearch(c.what).Previous(c.text, 100), c.at) << c.text << " / " << c.what;
    }
    SearchOptions matchCase;
    matchCase.MatchCase = true;
    EXPECT_EQ(TextSearch("<body", matchCase).Next("xx<BODY <body", 0), 8);
    EXPECT_EQ(TextSearch("<body", matchCase).Previous("<body xx<BODY", 100), 0);
}

}  // namespace
}  // namespace tessary
