// The editor's backdrop: glow, top stripe, badge, titles and the panels behind the strips.

#include "RumbelkantEditor.h"

#include "EditorLayout.h"
#include "Palette.h"
#include "UiFont.h"

#include <RumbelkantResources.h>

namespace
{
// Colour of the two short rules that frame the product word.
const juce::Colour productRuleColour { 0xff2f7fc4 };

// A band 3 units high across the whole width. The gradient runs from warm yellow at the left edge,
// through warm orange at the middle, to the accent colour at the right edge.
void paintTopStripe (juce::Graphics& g, float width)
{
    juce::ColourGradient stripe (warmYellowColour, 0.0f, 0.0f, accentColour, width, 0.0f, false);
    stripe.addColour (0.5, warmOrangeColour);
    g.setGradientFill (stripe);
    g.fillRect (juce::Rectangle<float> (width, 3.0f));
}

// Both words share one font and differ only in colour, so they are built as one attributed run.
// Wrapping is off, so the run stays on one line inside the 260 x 48 box, which starts at x = 122,
// right of the badge (18 to 106).
void paintTitle (juce::Graphics& g)
{
    const auto font = uiFont (38.0f, juce::Font::bold).withExtraKerningFactor (-0.01f);

    juce::AttributedString title;
    title.setWordWrap (juce::AttributedString::none);
    title.append ("Tolva ", font, brightTextColour);
    title.append ("Soft", font, accentColour);
    title.draw (g, { 122.0f, 12.0f, 260.0f, 48.0f });
}

void paintProductLine (juce::Graphics& g)
{
    const juce::String productName ("RUMBELKANT");
    const auto font = uiFont (13.5f, juce::Font::bold).withExtraKerningFactor (0.3f);

    // The word is laid out first only to measure it. Its width, counting trailing whitespace, lets
    // productLineFor place both rules and the text's left edge around it. The text is then drawn
    // on the baseline at y = 73.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, productName, 0.0f, 0.0f);
    const auto line = productLineFor (glyphs.getBoundingBox (0, -1, true).getWidth());

    g.setColour (productRuleColour);
    g.fillRect (line.leftRule);
    g.fillRect (line.rightRule);

    g.setColour (skyBlueColour);
    g.setFont (font);
    g.drawSingleLineText (productName, juce::roundToInt (line.textX), 73, juce::Justification::left);
}

void paintSubtitle (juce::Graphics& g)
{
    g.setColour (mutedTextColour);
    g.setFont (uiFont (12.0f, juce::Font::italic));
    // The last argument lets drawText end the line with an ellipsis when it is wider than the 360
    // x 18 box.
    g.drawText (juce::String (juce::CharPointer_UTF8 ("Akustisches Schlagzeug \xe2\x80\x93 belegt nach General MIDI")),
                juce::Rectangle<int> (122, 78, 360, 18), juce::Justification::centredLeft, true);
}
} // namespace

// The badge is built once, from embedded SVG data, and kept for every paint. paintHeader skips it
// when it is null.
RumbelkantEditor::Content::Content()
    : badge (loadBadge (RumbelkantResources::TolvaBadge_svg, (size_t) RumbelkantResources::TolvaBadge_svgSize))
{
}

RumbelkantEditor::Content::~Content() = default;

// The order matters: the glow is the backdrop, and each later layer draws over it.
void RumbelkantEditor::Content::paint (juce::Graphics& g)
{
    glow.paint (g, getWidth(), getHeight());
    paintTopStripe (g, (float) getWidth());
    paintHeader (g);

    for (int column = 0; column < (int) columnPanels.size(); ++column)
        paintColumnPanel (g, column);
}

void RumbelkantEditor::Content::paintHeader (juce::Graphics& g)
{
    if (badge != nullptr)
        badge->drawWithin (g, { 18.0f, 12.0f, 88.0f, 88.0f }, juce::RectanglePlacement::centred, 1.0f);

    paintTitle (g);
    paintProductLine (g);
    paintSubtitle (g);
}

// Draws one column's rounded backing panel, its outline, a group-coloured bar and the three knob
// captions. A panel with no width or height draws nothing.
void RumbelkantEditor::Content::paintColumnPanel (juce::Graphics& g, int column)
{
    const auto panel = columnPanels[(size_t) column].toFloat();

    if (panel.getWidth() <= 0.0f || panel.getHeight() <= 0.0f)
        return;

    const bool isMaster = column == layout::masterColumn;
    const auto x = panel.getX();
    const auto y = panel.getY();
    const auto w = panel.getWidth();
    const auto h = panel.getHeight();

    // The master panel is more opaque: alpha 0xbf (about 75 %) against 0x8c (about 55 %) for
    // strips.
    g.setColour (deepColour.withAlpha (isMaster ? (juce::uint8) 0xbf : (juce::uint8) 0x8c));
    g.fillRoundedRectangle (panel, 10.0f);

    g.setColour (isMaster ? outlineColour : panelLineColour);
    // The outline is inset by half a unit so the 1-unit stroke stays inside the fill. jmax keeps
    // the size non-negative for panels narrower than one unit.
    g.drawRoundedRectangle ({ x + 0.5f, y + 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f) }, 10.0f, 1.0f);

    if (! isMaster)
    {
        g.setColour (groupColour (column));
        // A 2.5-unit bar along the top, 10 units in from each side. For a 101-wide panel it is 81
        // wide.
        g.fillRoundedRectangle ({ x + 10.0f, y + 1.0f, w - 20.0f, 2.5f }, 1.25f);
    }

    static const char* const stripCaptions[] { "Pegel", "Pan", "Ton" };
    static const char* const masterCaptions[] { "Human", "Raum", "Master" };
    const auto* captions = isMaster ? masterCaptions : stripCaptions;
    // For the 101-wide panels the caption width is (101 - 8) / 3 = 31, the same stride the knobs
    // keep in the layout. Each caption sits in a 13-unit row 17 units above the panel's bottom.
    const auto captionWidth = (w - 8.0f) / 3.0f;

    g.setColour (mutedTextColour.withAlpha ((juce::uint8) 0xd9));
    g.setFont (uiFont (10.0f, juce::Font::bold));

    for (int j = 0; j < 3; ++j)
        g.drawText (captions[j], juce::Rectangle<float> (x + 4.0f + (float) j * captionWidth, y + h - 17.0f, captionWidth, 13.0f),
                    juce::Justification::centred, true);
}
