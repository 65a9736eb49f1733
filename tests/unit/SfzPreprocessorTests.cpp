/*
 * Tests preprocessSfz, which reads an SFZ file and returns its text with line breaks unified,
 * comments removed, #define substitutions applied and #include files inserted. A nesting depth and
 * a size limit bound its work. The text cases run through a parameterised suite, each written to
 * main.sfz in a fresh temporary folder. The other tests lay out files on disk for encodings,
 * includes, non-regular files and the limits. The second argument is 0 in every call, and the
 * optional third is the byte limit.
 */
#include "drums/SfzPreprocessor.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
struct TextCase
{
    const char* name;
    const char* input;
    const char* expected;
};

// Writes the text to a file of its own and preprocesses it.
juce::String preprocessText (const testsupport::TemporaryFolder& temp, const juce::String& text)
{
    // The text goes through the same file path a real kit does, so includes resolve against the
    // temporary folder.
    return drums::preprocessSfz (testsupport::writeTextFile (temp.getChildFile ("main.sfz"), text), 0);
}

class PreprocessorText : public ::testing::TestWithParam<TextCase> {};

TEST_P (PreprocessorText, GivesTheExpectedText)
{
    testsupport::TemporaryFolder temp;
    EXPECT_EQ (preprocessText (temp, juce::String::fromUTF8 (GetParam().input)).toStdString(), GetParam().expected);
}

// Directive lines leave no line of their own. Each define, in the order it was defined, replaces
// all its occurrences in later lines, so a later define rewrites what an earlier one inserted but
// not the reverse: "$A$B" becomes "x$B$B", then "xyy". Names are kept in a case-blind table that
// holds the first spelling, so "$KICK 40" updates "$kick", and only "$kick" is replaced. Names
// need no "$": "#defineX a b" defines a as b, and further words are ignored.
const TextCase textCases[] = {
    // Lines: every line ends with one "\n", whatever break the file used.
    { "Empty", "", "" },
    { "OneLine", "a", "a\n" },
    { "TrailingBreakGivesEmptyLastLine", "a\n", "a\n\n" },
    { "CrLf", "a\r\nb\r\nc", "a\nb\nc\n" },
    { "LoneCr", "a\rb\r\n", "a\nb\n\n" },
    { "IndentationKept", "  <region> key=1\t", "  <region> key=1\t\n" },
    { "Utf8Kept", "sample=Kl\xc3\xa4ng \xe2\x80\x94 1.wav", "sample=Kl\xc3\xa4ng \xe2\x80\x94 1.wav\n" },

    // Comments
    { "LineComment", "sample=a.wav // note", "sample=a.wav \n" },
    { "LineCommentAtEnd", "a//", "a\n" },
    { "BlockCommentLeavesNothing", "a/*x*/b", "ab\n" },
    { "BlockCommentDoesNotCloseItself", "a/*/b*/c", "ac\n" },
    { "BlockCommentSpansLines", "a/*1\n2*/b\nc", "ab\nc\n" },
    { "UnclosedBlockCommentSwallowsTheRest", "x/* open\n#define $A 1\n$A", "x\n" },
    { "QuotesDoNotProtect", "sample=\"a//b.wav\"", "sample=\"a\n" },
    { "SlashAlone", "a/b /", "a/b /\n" },

    // Defines
    { "DefineApplied", "#define $K 36\n<region> key=$K", "<region> key=36\n" },
    { "DefineKeepsIndentation", "#define $K 36\n  <region> key=$K", "  <region> key=36\n" },
    { "DefineOnlyAfterwards", "$K\n#define $K 5\n$K", "$K\n5\n" },
    { "AllOccurrences", "#define $A ab\n$A$A $A", "abab ab\n" },
    { "LaterEntryReplacesInsideEarlierValue", "#define $A $B\n#define $B 36\n$A", "36\n" },
    { "EarlierEntryDoesNotReplaceLaterValue", "#define $B 36\n#define $A $B\n$A", "$B\n" },
    { "SubstringMatch", "#define $X 1\n$X2", "12\n" },
    { "NamesMatchIgnoringCaseButReplaceExactly", "#define $kick 36\n#define $KICK 40\n$kick $KICK", "40 $KICK\n" },
    { "ValueUsingLaterNameIsExpandedAgain", "#define $A x$B\n#define $B y\n$A$B", "xyy\n" },
    { "EarlierEntryCanDestroyALaterName", "#define $A Q\n#define $AB Z\n$AB", "QB\n" },
    { "NameFormedAcrossAnInsertedValue", "#define $X $\n#define $Y! ok\n$XY!", "ok\n" },
    { "RedefinitionChangesTheValueOnly", "#define $A 1\n$A\n#define $a 2\n$A $a", "1\n2 $a\n" },
    { "TabsSeparate", "#define\t$T\t7 extra words\n$T", "7\n" },
    { "TooFewTokensIgnored", "#define $A\n$A", "$A\n" },
    { "GluedDirectiveStillDefines", "#defineX a b\na", "b\n" },
    { "DirectiveNeedsItsExactPrefix", "# define $A 1\n#Define $B 2\n$A$B", "# define $A 1\n#Define $B 2\n$A$B\n" },
    { "IndentedDirective", "   #define $A 1\n$A", "1\n" },
    { "CommentedDefineIgnored", "// #define $A 1\n$A", "\n$A\n" },
};

// Each generated test is named after its case, so a failure names the rule it broke.
INSTANTIATE_TEST_SUITE_P (Rules, PreprocessorText, ::testing::ValuesIn (textCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (Preprocessor, TextEncodingsAreReadLikeJuceText)
{
    testsupport::TemporaryFolder temp;
    const auto file = temp.getChildFile ("kit.sfz");

    const std::pair<std::vector<unsigned char>, const char*> cases[] = {
        { { 0xef, 0xbb, 0xbf, 'a', '\n', 'b' }, "a\nb\n" },                       // UTF-8 with byte-order mark
        { { 0xff, 0xfe, 'a', 0, '\n', 0, 0xe4, 0 }, "a\n\xc3\xa4\n" },            // UTF-16 little-endian
        { { 0xfe, 0xff, 0, 'a', 0, '\r', 0, '\n', 0, 'b' }, "a\nb\n" },           // UTF-16 big-endian
        { { 'K', 'l', 0xe4, 'n', 'g' }, "Kl\xc3\xa4ng\n" },                        // Windows-1252
        { { 'a', '\n', 'b', 0, '\n', 'c' }, "a\nb\n" },                           // ends at a zero byte
    };

    for (const auto& [bytes, expected] : cases)
    {
        SCOPED_TRACE (expected);
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        EXPECT_EQ (drums::preprocessSfz (file, 0), juce::String::fromUTF8 (expected));
        // The output must also equal JUCE's own loading and line splitting of the same bytes, so
        // kits read the same whichever way their text is loaded.
        EXPECT_EQ (drums::preprocessSfz (file, 0), juce::StringArray::fromLines (file.loadFileAsString()).joinIntoString ("\n") + "\n");
    }
}

TEST (Preprocessor, IncludesAreRelativeToTheIncludingFile)
{
    testsupport::TemporaryFolder temp;
    testsupport::writeTextFile (temp.getChildFile ("sub/inc.sfz"), "c\n#include \"deeper.sfz\"");
    testsupport::writeTextFile (temp.getChildFile ("sub/deeper.sfz"), "d");

    for (const auto* line : { "#include \"sub/inc.sfz\"", "#include \"sub\\inc.sfz\"", "  #include \"sub/inc.sfz\" // x",
                              "#include \"sub/inc.sfz" })
    {
        SCOPED_TRACE (line);
        // Each include line is replaced by the included text, which ends with its own break, plus
        // the line's own break. So deeper.sfz's "d" is followed by two breaks inside inc.sfz and
        // three in the main file before b.
        EXPECT_EQ (preprocessText (temp, juce::String ("a\n") + line + "\nb"), "a\nc\nd\n\n\nb\n");
    }
}

TEST (Preprocessor, MissingOrUnreadableIncludesLeaveNoLine)
{
    testsupport::TemporaryFolder temp;
    temp.getChildFile ("folder.sfz").createDirectory();
    juce::StringArray targets { "missing.sfz", "folder.sfz", "", "/dev/zero", "/dev/null" };

#if RUMBELKANT_HAVE_FIFOS
    ASSERT_TRUE (testsupport::makeFifo (temp.getChildFile ("pipe.sfz")));
    targets.add ("pipe.sfz");
#endif

    for (const auto& target : targets)
    {
        SCOPED_TRACE (target);
        // Unlike an include that succeeds, these leave not even an empty line.
        EXPECT_EQ (preprocessText (temp, "a\n#include \"" + target + "\"\nb"), "a\nb\n");
    }
}

TEST (Preprocessor, CommentMarkerInsideAnIncludePathShortensIt)
{
    testsupport::TemporaryFolder temp;
    testsupport::writeTextFile (temp.getChildFile ("x"), "short");

    // The "//" starts a comment, so the path is just "x", whose text "short" is inserted.
    EXPECT_EQ (preprocessText (temp, "#include \"x//y.sfz\""), "short\n\n");
}

TEST (Preprocessor, DefinesStayInTheirFile)
{
    testsupport::TemporaryFolder temp;
    testsupport::writeTextFile (temp.getChildFile ("inc.sfz"), "$OUTER $INNER\n#define $INNER 2\n$INNER");

    // The included file does not see $OUTER, and the including file does not see $INNER
    // afterwards.
    EXPECT_EQ (preprocessText (temp, "#define $OUTER 1\n#include \"inc.sfz\"\n$OUTER $INNER"),
               "$OUTER $INNER\n2\n\n1 $INNER\n");
}

TEST (Preprocessor, FifthNestedIncludeIsInsertedRaw)
{
    testsupport::TemporaryFolder temp;
    const char* chain[] = { "a", "b", "c", "d", "e" };

    for (int i = 0; i < 4; ++i)
        testsupport::writeTextFile (temp.getChildFile (juce::String (chain[i]) + ".sfz"),
                                 juce::String (chain[i]) + " // gone\n#include \"" + chain[i + 1] + ".sfz\"");

    // The fifth level is inserted exactly as written: its comment, its \r\n, its define and its
    // include are all kept.
    const juce::String raw = "e // kept\r\n#define $Z 1\n#include \"a.sfz\"\n$Z";
    testsupport::writeTextFile (temp.getChildFile ("e.sfz"), raw);

    // In a to d the comments are stripped, leaving "a " and so on. Each of the five include lines
    // adds one break after the raw text.
    EXPECT_EQ (preprocessText (temp, "#include \"a.sfz\""),
               "a \nb \nc \nd \n" + raw + "\n\n\n\n\n");
}

TEST (Preprocessor, KitFileThatIsNotARegularFileGivesNothing)
{
    testsupport::TemporaryFolder temp;
    // A folder, a device and a missing file all give empty text rather than an error.
    EXPECT_EQ (drums::preprocessSfz (temp.getFolder(), 0), "");
    EXPECT_EQ (drums::preprocessSfz (juce::File ("/dev/zero"), 0), "");
    EXPECT_EQ (drums::preprocessSfz (temp.getChildFile ("missing.sfz"), 0), "");

#if RUMBELKANT_HAVE_FIFOS
    const auto pipe = temp.getChildFile ("pipe.sfz");
    ASSERT_TRUE (testsupport::makeFifo (pipe));
    EXPECT_EQ (drums::preprocessSfz (pipe, 0), "");
#endif
}

TEST (Preprocessor, IncludesPastTheSizeLimitAreSkipped)
{
    testsupport::TemporaryFolder temp;
    const auto hundred = juce::String::repeatedString ("x", 99);
    testsupport::writeTextFile (temp.getChildFile ("b.sfz"), hundred + "b");
    testsupport::writeTextFile (temp.getChildFile ("c.sfz"), hundred + "c");
    const auto main = testsupport::writeTextFile (temp.getChildFile ("main.sfz"), "#include \"b.sfz\"\n#include \"c.sfz\"\nend");
    // The limit leaves room for main's own bytes and for b.sfz's 100 characters, but not for c.sfz
    // as well.
    const auto limit = (size_t) main.getSize() + 150;

    EXPECT_EQ (drums::preprocessSfz (main, 0, limit), hundred + "b\n\nend\n");
    // A limit below the size of the main file itself gives nothing at all.
    EXPECT_EQ (drums::preprocessSfz (main, 0, (size_t) main.getSize() - 1), "");
}

// The size limit is on the preprocessed text: a file included again and again costs what it adds each
// time, not its comments.
TEST (Preprocessor, IncludedCommentsCostNothing)
{
    testsupport::TemporaryFolder temp;
    testsupport::writeTextFile (temp.getChildFile ("part.sfz"), "/* " + juce::String::repeatedString ("notes ", 190000)
                                                                 + "*/\n<region> sample=a.wav // " + juce::String::repeatedString ("x", 40000));
    const auto main = testsupport::writeTextFile (temp.getChildFile ("main.sfz"),
                                               juce::String::repeatedString ("#include \"part.sfz\"\n", 70));
    // The raw text of the 70 includes is over the limit, so the test shows that the limit counts
    // output, not bytes read.
    ASSERT_GT (temp.getChildFile ("part.sfz").getSize() * 70, (juce::int64) drums::maxPreprocessedBytes);

    const auto text = drums::preprocessSfz (main, 0);
    // Each copy adds 25 characters: the emptied comment line's break, "<region> sample=a.wav " and
    // its break, and the include line's break. The last 1 is main's trailing empty line. The
    // failure message counts the "<" pieces to show how many includes survived.
    ASSERT_EQ (text.length(), 70 * 25 + 1) << "includes kept: " << juce::StringArray::fromTokens (text, "<", "").size() - 1;
    EXPECT_EQ (text, juce::String::repeatedString ("\n<region> sample=a.wav \n\n", 70) + "\n");
}

TEST (Preprocessor, SelfIncludesStopAtTheSizeLimit)
{
    testsupport::TemporaryFolder temp;
    const auto file = temp.getChildFile ("bomb.sfz");
    testsupport::writeTextFile (file, juce::String::repeatedString ("#include \"bomb.sfz\"\n", 20)
                                       + juce::String::repeatedString ("<region> sample=a.wav\n", 50));

    // Unbounded, this would be 20^5 copies of a kilobyte.
    const auto text = drums::preprocessSfz (file, 0);
    // Expansion stops at the limit yet fills at least half of it, so the self-includes are cut off
    // only where the limit requires.
    EXPECT_GT (text.getNumBytesAsUTF8(), drums::maxPreprocessedBytes / 2);
    EXPECT_LE (text.getNumBytesAsUTF8(), drums::maxPreprocessedBytes);
}

TEST (Preprocessor, ExplodingDefinesDropTheLineAtTheSizeLimit)
{
    testsupport::TemporaryFolder temp;
    juce::String text;

    for (int i = 0; i < 40; ++i)
        text << "#define $D" << i << "_ $D" << (i + 1) << "_$D" << (i + 1) << "_\n";

    text << "$D0_\nok";
    const auto file = testsupport::writeTextFile (temp.getChildFile ("main.sfz"), text);

    // The exploding line is dropped whole at the limit, and the lines after it are still
    // processed.
    EXPECT_EQ (drums::preprocessSfz (file, 0, 100000), "ok\n");
}
} // namespace
