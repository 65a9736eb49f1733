/*
 * Picks the editor's fonts: Segoe UI when installed, else Open Sans faces created from embedded
 * data. Both the face set and the installed check are built once, on first use, in function-local
 * statics and then reused.
 */
#include "UiFont.h"

#include <RumbelkantResources.h>

namespace
{
struct EmbeddedFaces
{
    EmbeddedFaces()
    {
        using namespace RumbelkantResources;
        // Indexed by style flags: plain 0, bold 1, italic 2, and bold with italic 3, filling all
        // four slots.
        faces[juce::Font::plain] = juce::Typeface::createSystemTypefaceFor (OpenSansRegular_ttf,
                                                                           (size_t) OpenSansRegular_ttfSize);
        faces[juce::Font::bold] = juce::Typeface::createSystemTypefaceFor (OpenSansBold_ttf,
                                                                          (size_t) OpenSansBold_ttfSize);
        faces[juce::Font::italic] = juce::Typeface::createSystemTypefaceFor (OpenSansItalic_ttf,
                                                                            (size_t) OpenSansItalic_ttfSize);
        faces[juce::Font::bold | juce::Font::italic]
            = juce::Typeface::createSystemTypefaceFor (OpenSansBoldItalic_ttf, (size_t) OpenSansBoldItalic_ttfSize);
    }

    juce::Typeface::Ptr faces[4];
};

const EmbeddedFaces& getEmbeddedFaces()
{
    static const EmbeddedFaces embedded;
    return embedded;
}

bool hasSegoeUi()
{
    // Read only once, so a font installed while the editor runs is not noticed.
    static const bool installed = juce::Font::findAllTypefaceNames().contains ("Segoe UI");
    return installed;
}
} // namespace

juce::Typeface::Ptr embeddedTypeface (int styleFlags)
{
    // Masking off other flags, such as underlined, keeps the index within 0..3.
    return getEmbeddedFaces().faces[styleFlags & (juce::Font::bold | juce::Font::italic)];
}

juce::Font uiFont (float height, int styleFlags)
{
    if (hasSegoeUi())
        return juce::Font ("Segoe UI", height, styleFlags);

    return juce::Font (embeddedTypeface (styleFlags)).withHeight (height);
}
