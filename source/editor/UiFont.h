#pragma once

#include <juce_graphics/juce_graphics.h>

// Every font of the editor: "Segoe UI" where the machine has it, else the embedded Open Sans in the asked
// style (juce::Font::plain, bold, italic or bold | italic), so the window looks the same whatever fonts
// are installed. Restyling the result (boldened, withStyle, setBold) would lose the embedded face.
juce::Font uiFont (float height, int styleFlags);

// The embedded face for a style; what uiFont draws with when "Segoe UI" is missing.
juce::Typeface::Ptr embeddedTypeface (int styleFlags);
