// The pieces a long line is given to the editing control in, and which parts of a text are in
// long lines.
#include "core/documents/long_line_pieces.h"

#include <gtest/gtest.h>

#include <string>

namespace tessary::long_lines {
namespace {

// The pieces of text written out: "[...]" takes the twin style, "(...)" the colour's own, and a
// control byte shows as "~".
std::string Pieces(const std::string& text, bool words) {
    std::string out;
    bool twin = false;
    std::size_t next = 0;
    ForEachPiece(text, 0, text.size(), words, twin,
                 [&](std::size_t start, std::size_t end, bool tw) {
                     EXPECT_EQ(start, next);
                     next = end;
                     std::string piece = text.substr(start, end - start);
                     for (char& c : piece)
                         if (IsControlByte(c)) c = '~';
                     out += (tw ? "[" : "(") + piece + (tw ? "]" : ")");
                 });
    EXPECT_EQ(next, text.size());
    return out;
}

TEST(LongLinePieces, WordsAndTagsOrACharacterEachAlternatingAndNeverEndingInABlank) {
    struct Case {
        std::string text;
        bool words;
        std::string pieces;
    };
    const Case cases[] = {
        {"<P>Some  <B>bold</B> text with a <A HREF=\"page.htm\">link</A>.</P>", true,
         "[<P>Some  <B>bold](</B> text with a)[ <A HREF=\"page.htm\"](>link</A>.</P>)"},
        // Without a boundary a piece stops at 26 bytes, and never inside a character.
        {"abcdefghijklmnopqrstuvwxyz0123456789", true, "[abcdefghijklmnopqrstuvwxyz](0123456789)"},
        {std::string(25, 'a') + "\xC3\xA9\xC3\xA9x", true,
         "[" + std::string(25, 'a') + "\xC3\xA9](\xC3\xA9x)"},
        // A blank joins the piece after it; a blank only ends a piece before a control byte or
        // at the end of the range.
        {"  lead   trailing  ", true, "[  lead   trailing](  )"},
        {"one two three four five six seven", true, "[one two three four]( five six seven)"},
        {"a\x01"
         "b  \x01"
         "c",
         true, "[a](~)(b  )(~)[c]"},
        {"x\x01\x7Fy", true, "[x](~)(~)(y)"},
        {"x\ty\t\x01", true, "[x\ty\t](~)"},  // a tab is a blank
        {"a\r\nb", true, "[a](~)(~)(b)"},
        // A character each: blanks still go with what follows them.
        {"<P>Some  <B>", false, "[<](P)[>](S)[o](m)[e](  <)[B](>)"},
        {"caf\xC3\xA9 \xE2\x82\xACuro", false, "[c](a)[f](\xC3\xA9)[ \xE2\x82\xAC](u)[r](o)"},
        {"a\x01"
         "b",
         false, "[a](~)(b)"},
        {"", true, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Pieces(c.text, c.words), c.pieces) << c.text;
}

TEST(LongLinePieces, MarkingSetsTheTwinBitPieceByPieceAndKeepsEachColour) {
    const std::string text = "<b>bold</b> and <i>more words here</i>\x01 end";
    std::string styles;
    for (std::size_t i = 0; i < text.size(); ++i) styles += char((i % 3) | (i % 2 ? kTwinBit : 0));
    std::string marked = styles;
    bool twin = false;
    MarkPieces(text, 0, text.size(), true, twin, reinterpret_cast<unsigned char*>(marked.data()),
               0);
    std::string expected = styles;
    bool t = false;
    ForEachPiece(text, 0, text.size(), true, t, [&](std::size_t start, std::size_t end, bool tw) {
        for (std::size_t k = start; k < end; ++k)
            expected[k] = char((styles[k] & ~kTwinBit) | (tw ? kTwinBit : 0));
    });
    EXPECT_EQ(marked, expected);
    EXPECT_EQ(twin, t);
    EXPECT_NE(marked, styles);

    // A range inside the text ("<i>more wo"), with styles that start where it does; " w" is one
    // piece.
    std::string part(10, char(3));
    twin = false;
    MarkPieces(text, 16, 26, false, twin, reinterpret_cast<unsigned char*>(part.data()), 16);
    EXPECT_EQ(part, std::string("\x43\x03\x43\x03\x43\x03\x43\x03\x03\x43"));
}

TEST(LongLinePieces, WordsAreUsedOnlyWhereTheyRecur) {
    std::string html, letters;
    while (html.size() < 100000)
        html += "<P>Some <B>bold</B> text with a <A HREF=\"a.htm\">link</A>";
    std::uint32_t x = 2463534242u;
    while (letters.size() < 100000) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        letters += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[x % 64];
    }
    EXPECT_TRUE(PiecesRecur(html, 0, html.size()));
    EXPECT_FALSE(PiecesRecur(letters, 0, letters.size()));
    // Words written into a run of random letters: what the range holds decides.
    const std::string mixed = letters.substr(0, 50000) + html;
    EXPECT_TRUE(PiecesRecur(mixed, 50000, mixed.size()));
    EXPECT_FALSE(PiecesRecur(mixed, 0, mixed.size()));
}

TEST(LongLinePieces, LongLinePartsAreTheLongLinesInsideTheRange) {
    // Lines of 8 bytes are short here; CR and LF each end a line.
    const std::string text = "aaaaaaaaaaaa\r\nbb\ncccccccc\rdddddddddd\n\neeeeeeeee";
    struct Case {
        std::size_t start, end;
        std::vector<Span> parts;
    };
    const Case cases[] = {
        {0, text.size(), {{0, 12}, {26, 36}, {38, 47}}},
        {0, 12, {{0, 12}}},
        {5, 20, {{5, 12}}},    // the line began before the range
        {10, 14, {{10, 12}}},  // and more than 8 bytes before it
        {12, 26, {}},          // short lines only, "cccccccc" is exactly 8
        {28, 33, {{28, 33}}},  // inside one long line
        {35, 40, {{35, 36}, {38, 40}}},
        {40, 40, {}},
        {47, 47, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LongLineParts(text, c.start, c.end, 8), c.parts) << c.start << ".." << c.end;

    // At the size the control is given them: a line of kLongLine bytes is short, one more is long.
    const std::string lines = std::string(kLongLine, 'x') + "\n" + std::string(kLongLine + 1, 'y');
    EXPECT_EQ(LongLineParts(lines, 0, lines.size()),
              (std::vector<Span>{{kLongLine + 1, lines.size()}}));
}

TEST(LongLinePieces, ChunksEndOnACharactersBoundary) {
    const std::string text = std::string(kStylingChunk - 1, 'a') + "\xE2\x82\xAC" + "bc";
    EXPECT_EQ(ChunkEnd(text, 0, text.size()), kStylingChunk + 2);
    EXPECT_EQ(ChunkEnd(text, 3, text.size()), kStylingChunk + 3);
    EXPECT_EQ(ChunkEnd(text, 0, 100), 100u);
}

TEST(LongLinePieces, OnlyAPartOfALineOfMegabytesIsDrawnAndItFollowsTheCaret) {
    const std::size_t s = kDrawnSpan, q = kDrawnSpan / 4;
    // A line of ten spans with a character of three bytes where the parts would start and end.
    std::string line(10 * s, 'a');
    line.replace(3 * s - 1, 3, "\xE2\x82\xAC");
    line.replace(4 * s - 1, 3, "\xE2\x82\xAC");
    auto byteAt = [&](std::size_t at) { return line[at - 100]; };
    struct Part {
        std::size_t start, end, column;
        Span drawn;
    };
    const Part parts[] = {
        {100, 100 + s, 5 * s, {100, 100 + s}},  // short enough to be drawn whole
        {100, 100 + 10 * s, 0, {100, 100 + s}},
        {100, 100 + 10 * s, 3 * s, {99 + 3 * s, 99 + 4 * s}},  // both ends on a character's start
        {100, 100 + 10 * s, 20 * s, {100 + 9 * s, 100 + 10 * s}},  // the line's last bytes
    };
    for (const Part& p : parts)
        EXPECT_EQ(DrawnPart(byteAt, p.start, p.end, p.column), p.drawn) << p.column;

    struct Move {
        std::size_t column, offset, length, wanted;
    };
    const Move moves[] = {
        {0, 10, 10 * s, 0},                 // at the line's start
        {0, 3 * q - 1, 10 * s, 0},          // inside the middle half
        {0, 3 * q, 10 * s, 3 * q - 2 * q},  // past it: the caret is centred
        {4 * s, 4 * s + q, 10 * s, 4 * s},  // the middle half's first byte
        {4 * s, 4 * s + q - 1, 10 * s, 4 * s + q - 1 - 2 * q},
        {4 * s, 10 * s, 10 * s, 9 * s},  // at the end, and never past it
        {9 * s, 10 * s, 10 * s, 9 * s},
        {4 * s, 20, s, 4 * s},             // a line drawn whole leaves the column
        {4 * s, 2 * s + q, 3 * s, 4 * s},  // the part of a shorter line is its end
        {4 * s, 10, 3 * s, 0},
    };
    for (const Move& m : moves)
        EXPECT_EQ(DrawnColumnFor(m.column, m.offset, m.length), m.wanted)
            << m.column << " " << m.offset << " " << m.length;

    // Hidden, each style keeps its colour and loses its twin.
    unsigned char styles[] = {0, 3, kTwinBit | 5, kHiddenBits | 7};
    HideStyles(styles, 4);
    EXPECT_EQ(std::string(styles, styles + 4), std::string("\x60\x63\x65\x67"));
    EXPECT_TRUE(IsHidden(styles[2]));
    EXPECT_FALSE(IsHidden(kTwinBit | 5));

    EXPECT_EQ(DrawnPartNote(std::string(9, 'a'),
                            "\xE2\x82\xAC"
                            "bc",
                            "de"),
              "Shown in part: characters 10 to 12 of 14. The caret, Home, End and Find move along "
              "the line.");
}

}  // namespace
}  // namespace tessary::long_lines
