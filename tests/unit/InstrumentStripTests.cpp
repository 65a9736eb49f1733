// The strips, the master column and the perspective switch: what they play, show and change.

#include "support/EditorProbe.h"
#include "support/KitFolders.h"
#include "support/MessageLoop.h"
#include "support/ProcessorDriving.h"
#include "support/ShownKits.h"
#include "support/Texts.h"

#include <thread>

namespace
{
// One note-on or note-off as the keyboard state reported it, with the velocity as the float it
// passes.
struct KeyboardEvent
{
    bool on;
    int channel;
    int note;
    float velocity;
};

// Keeps the events in the order they arrive; each case clears the list before it clicks.
struct KeyboardRecorder : public juce::MidiKeyboardState::Listener
{
    void handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity) override
    {
        events.push_back ({ true, channel, note, velocity });
    }

    void handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float velocity) override
    {
        events.push_back ({ false, channel, note, velocity });
    }

    std::vector<KeyboardEvent> events;
};

// Counts both the start and the end of a gesture, so one change made inside one gesture adds 2.
struct GestureCounter : public juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool) override { ++gestures; }

    int gestures = 0;
};

// Clicks a button the way the framework does for a click (its click message), then delivers it.
void click (juce::Button& button)
{
    // The wrapper sets a flag and then runs the button's own handler, so the click acts as usual
    // and the test sees when it has been delivered.
    bool clicked = false;
    const auto previous = button.onClick;
    button.onClick = [&] { clicked = true; if (previous) previous(); };
    // triggerClick only posts the click, so messages are pumped until the flag is set, for at most
    // 2000 ms.
    button.triggerClick();
    testsupport::pumpMessagesUntil ([&] { return clicked; }, 2000);
    // Restores the handler, because the wrapper's lambda refers to locals that die when this
    // returns.
    button.onClick = previous;
}

// The slider's first Label child is its value box; without a text box this is nullptr.
juce::Label* valueBox (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    return nullptr;
}

juce::String valueBoxText (juce::Slider& slider)
{
    const auto* box = valueBox (slider);
    // Gives an empty text when there is no box, so comparisons fail instead of dereferencing null.
    return box != nullptr ? box->getText() : juce::String();
}
} // namespace

TEST (Audition, PlaysTheFirstListedNoteOfTheGroupElseItsLowestMappedNote)
{
    constexpr int kick = 0, snare = 1, tom2 = 4, perc = 8;

    struct Case
    {
        std::initializer_list<int> mapped;
        int group;
        int listed;
        int lowest;
    };

    // `listed` is the first listed note of the group that the kit maps, or -1; `lowest` is the
    // group's lowest mapped note. In { 27, 36 } for percussion, 27 is percussion but not listed,
    // so it gives -1 and 27. In { 36, 38 } for tom 2, neither note is in the group, so both are
    // -1.
    const Case cases[] {
        { { 36, 35 }, kick, 36, 35 },
        { { 35 }, kick, -1, 35 },
        { { 38, 40 }, snare, 38, 38 },
        { { 56, 39, 54, 31 }, perc, 56, 31 },
        { { 39, 54 }, perc, 39, 39 },
        { { 27, 36 }, perc, -1, 27 },
        { { 45 }, tom2, -1, 45 },
        { { 47, 45 }, tom2, 47, 45 },
        { { 36, 38 }, tom2, -1, -1 },
        { {}, kick, -1, -1 },
    };

    for (const auto& c : cases)
    {
        const auto kit = testsupport::makeShownKit (c.mapped);
        EXPECT_EQ (listedAuditionNote (*kit, c.group), c.listed) << "group " << c.group;
        EXPECT_EQ (lowestMappedNote (*kit, c.group), c.lowest) << "group " << c.group;
    }

    // A kit mapping only 27 must mark exactly one group as played, percussion.
    const auto percussionOnly = playedGroups (testsupport::makeShownKit ({ 27 }).get());
    EXPECT_EQ (std::count (percussionOnly.begin(), percussionOnly.end(), true), 1);
    EXPECT_TRUE (percussionOnly[perc]);
}

TEST (Audition, ANameButtonPlaysItsGroupOnTheDrumChannelAsANoteOnAndOff)
{
    testsupport::TemporaryFolder kitFolder;
    auto recipe = testsupport::namedKit ("strips", "Strips");
    recipe.notes = { 36, 45, 27 };
    testsupport::writeInstalledKit (kitFolder.getFolder(), recipe);
    RumbelkantProcessor processor (juce::Array<juce::File> { kitFolder.getFolder() });
    ASSERT_TRUE (testsupport::waitUntilLoaded (processor));

    RumbelkantEditor editor (processor);
    EditorProbe probe (editor);
    KeyboardRecorder recorder;
    processor.keyboardState.addListener (&recorder);

    // The kit maps 36, 45 and 27, so the snare, group 1, has no note and its click must produce no
    // event at all.
    const std::pair<int, int> cases[] { { 0, 36 }, { 4, 45 }, { 8, 27 }, { 1, -1 } };

    for (const auto& [group, note] : cases)
    {
        recorder.events.clear();
        click (probe.strip (group).nameButton);

        if (note < 0)
        {
            EXPECT_TRUE (recorder.events.empty()) << group;
            continue;
        }

        // Exactly a note-on and then a note-off, both on MIDI channel 10, the on with velocity
        // 110.
        ASSERT_EQ (recorder.events.size(), 2u) << group;
        EXPECT_TRUE (recorder.events[0].on);
        EXPECT_EQ (recorder.events[0].channel, 10);
        EXPECT_EQ (recorder.events[0].note, note);
        EXPECT_EQ (juce::MidiMessage::floatValueToMidiByte (recorder.events[0].velocity), 110);
        EXPECT_FALSE (recorder.events[1].on);
        EXPECT_EQ (recorder.events[1].channel, 10);
        EXPECT_EQ (recorder.events[1].note, note);
    }

    // The recorder is declared after the processor and dies first, so it is removed before the
    // keyboard state could keep its pointer.
    processor.keyboardState.removeListener (&recorder);
}

TEST (PerspectiveSwitch, FollowsTheParameterBothWaysAndClicksOnlyChangeIt)
{
    RumbelkantProcessor processor { testsupport::noKitFolders };
    RumbelkantEditor editor (processor);
    EditorProbe probe (editor);
    auto* view = processor.parameters.getParameter ("view");
    GestureCounter counter;
    view->addListener (&counter);

    const auto expectHighlight = [&] (int on, const char* when)
    {
        EXPECT_EQ (probe.viewButton (0).getToggleState(), on == 0) << when;
        EXPECT_EQ (probe.viewButton (1).getToggleState(), on == 1) << when;
    };

    expectHighlight (0, "at first");

    click (probe.viewButton (1));
    EXPECT_EQ (testsupport::getParameter (processor, "view"), 1.0f);
    // One value change inside one gesture: a begin and an end, 2 in all.
    EXPECT_EQ (counter.gestures, 2);
    expectHighlight (1, "after clicking Drummer");

    click (probe.viewButton (1));
    // Clicking the button that is already on must start no gesture.
    EXPECT_EQ (counter.gestures, 2) << "clicking the button that is on changes nothing";
    expectHighlight (1, "after clicking Drummer again");

    click (probe.viewButton (0));
    EXPECT_EQ (testsupport::getParameter (processor, "view"), 0.0f);
    expectHighlight (0, "after clicking Publikum");

    // A host automates the parameter from its own thread.
    std::thread host ([view] { view->setValueNotifyingHost (1.0f); });
    // After the join, the buttons catch up with the value only when messages run, so the test
    // pumps up to 2000 ms for the highlight.
    host.join();
    EXPECT_TRUE (testsupport::pumpMessagesUntil ([&] { return probe.viewButton (1).getToggleState(); }, 2000));
    expectHighlight (1, "after automation");

    view->removeListener (&counter);
}

TEST (Strips, MuteButtonsAreOnExactlyWhileTheirGroupIsMuted)
{
    RumbelkantProcessor processor { testsupport::noKitFolders };
    RumbelkantEditor editor (processor);
    EditorProbe probe (editor);
    auto& mute = probe.strip (2).muteButton;

    EXPECT_FALSE (mute.getToggleState());
    EXPECT_EQ (mute.findColour (juce::TextButton::buttonOnColourId).getARGB(), 0xffff7a2au);

    testsupport::setParameter (processor, "hihat_mute", 1.0f);
    // Set from this thread, the toggle is expected to follow at once, with no pumping.
    EXPECT_TRUE (mute.getToggleState());

    click (mute);
    EXPECT_EQ (testsupport::getParameter (processor, "hihat_mute"), 0.0f);
    EXPECT_FALSE (mute.getToggleState());

    // A restored state mutes the group.
    testsupport::setParameter (processor, "hihat_mute", 1.0f);
    // The state is saved while muted, then the group is unmuted, so only the restore can mute it
    // again. The button may follow asynchronously, hence the pump.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    testsupport::setParameter (processor, "hihat_mute", 0.0f);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_TRUE (testsupport::pumpMessagesUntil ([&] { return mute.getToggleState(); }, 2000));

    // Only the hi-hat strip, group 2, may show its mute as on.
    for (int group = 0; group < 9; ++group)
        EXPECT_EQ (probe.strip (group).muteButton.getToggleState(), group == 2) << group;
}

TEST (Strips, KnobsMoveTheirParameterAndFollowIt)
{
    RumbelkantProcessor processor { testsupport::noKitFolders };
    RumbelkantEditor editor (processor);
    EditorProbe probe (editor);
    // knobs[1] is the pan; 0.5 reads "R 50" and -1 reads "L 100", the percent of full pan with the
    // side.
    auto& pan = probe.strip (3).knobs[1].slider;

    // A synchronous notification makes the new value reach the parameter before the next line
    // reads it.
    pan.setValue (0.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (testsupport::getParameter (processor, "tom1_pan"), 0.5f);
    EXPECT_EQ (valueBoxText (pan), "R 50");

    testsupport::setParameter (processor, "tom1_pan", -1.0f);
    EXPECT_DOUBLE_EQ (pan.getValue(), -1.0);
    EXPECT_EQ (valueBoxText (pan), "L 100");

    auto& volume = probe.masterKnob (2).slider;
    volume.setValue (-12.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (testsupport::getParameter (processor, "volume"), -12.0f);
    EXPECT_EQ (valueBoxText (volume), "-12.0 dB");
}

// The value text is pale blue on every knob, whatever look-and-feel draws it: the framework's value box
// takes its colour from the knob.
TEST (Strips, KnobsKeepTheirValueColourUnderAnyLookAndFeel)
{
    juce::LookAndFeel_V4 plain; // outlives the editor, even when an assertion below ends the test early
    RumbelkantProcessor processor { testsupport::noKitFolders };
    RumbelkantEditor editor (processor);
    EditorProbe probe (editor);

    // Ten columns of three knobs each. Every knob gets the plain look-and-feel and is then reset,
    // so each one is checked on its own.
    for (int column = 0; column < 10; ++column)
    {
        for (int knob = 0; knob < 3; ++knob)
        {
            SCOPED_TRACE (juce::String (column) + "/" + juce::String (knob));
            auto& slider = probe.knobSlider (column, knob);
            slider.setLookAndFeel (&plain);

            const auto* box = valueBox (slider);
            ASSERT_NE (box, nullptr);
            EXPECT_EQ (box->findColour (juce::Label::textColourId).getARGB(), 0xffcfe3ffu);
            slider.setLookAndFeel (nullptr);
        }
    }
}

TEST (Strips, EveryControlShowsItsGermanTextTooltipAndValue)
{
    RumbelkantProcessor processor { testsupport::noKitFolders };
    RumbelkantEditor editor (processor);
    EditorProbe probe (editor);

    // The names follow the group indexes used in the other tests: kick 0, snare 1, tom 2 at 4,
    // percussion 8.
    const char* names[] { "Kick", "Snare", "HiHat", "Tom 1", "Tom 2", "Floor Tom", "Becken", "Ride", "Percussion" };

    for (int group = 0; group < 9; ++group)
    {
        auto& strip = probe.strip (group);
        const juce::String name (names[group]);

        EXPECT_EQ (strip.nameButton.getButtonText(), name);
        EXPECT_EQ (strip.nameButton.getTooltip(), name + " anspielen");
        EXPECT_EQ (strip.nameButton.findColour (juce::TextButton::buttonColourId).getARGB(), 0x00000000u);
        EXPECT_EQ (strip.nameButton.findColour (juce::TextButton::textColourOffId).getARGB(), 0xffffffffu);
        EXPECT_EQ (strip.muteButton.getButtonText(), "M");
        EXPECT_EQ (strip.muteButton.getTooltip(), "Stumm");
        EXPECT_EQ (strip.knobs[0].slider.getTooltip(), name + ": Pegel");
        EXPECT_EQ (strip.knobs[1].slider.getTooltip(), name + ": Panorama");
        // testsupport::utf8 builds the expected text from UTF-8 bytes, so non-ASCII letters
        // compare equal to the editor's strings.
        EXPECT_EQ (strip.knobs[2].slider.getTooltip(), name + testsupport::utf8 (": Stimmung in Halbt\xc3\xb6nen"));
        // Defaults of a strip: level 0.0 dB, pan at the centre shown as "Mitte", tuning 0.0
        // semitones.
        EXPECT_EQ (valueBoxText (strip.knobs[0].slider), "0.0 dB");
        EXPECT_EQ (valueBoxText (strip.knobs[1].slider), "Mitte");
        EXPECT_EQ (valueBoxText (strip.knobs[2].slider), "0.0 HT");
    }

    EXPECT_EQ (probe.masterLabel().getText(), "Master");
    EXPECT_EQ (probe.masterKnob (0).slider.getTooltip(),
               testsupport::utf8 ("Humanize: kleine Schwankungen in Lautst\xc3\xa4rke und Stimmung, "
                                  "wie bei einem echten Drummer"));
    EXPECT_EQ (probe.masterKnob (1).slider.getTooltip(), "Raumanteil");
    EXPECT_EQ (probe.masterKnob (2).slider.getTooltip(), "Ausgangspegel");
    EXPECT_EQ (valueBoxText (probe.masterKnob (0).slider), "30 %");
    EXPECT_EQ (valueBoxText (probe.masterKnob (1).slider), "20 %");
    EXPECT_EQ (valueBoxText (probe.masterKnob (2).slider), "-3.0 dB");

    // Knobs turn over 270 degrees with the gap at the bottom; their value can be typed.
    auto& knob = probe.strip (0).knobs[0].slider;
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    // Angles are in radians, measured clockwise from twelve o'clock; their difference is 270
    // degrees.
    EXPECT_FLOAT_EQ (knob.getRotaryParameters().startAngleRadians, 3.9269908f);
    EXPECT_FLOAT_EQ (knob.getRotaryParameters().endAngleRadians, 8.6393798f);
    EXPECT_TRUE (knob.isTextBoxEditable());

    EXPECT_EQ (probe.viewButton (0).getButtonText(), "Publikum");
    EXPECT_EQ (probe.viewButton (1).getButtonText(), "Drummer");
    EXPECT_EQ (probe.viewButton (0).getTooltip(), "Stereobild wie im Bild: HiHat rechts, Floor Tom links");
    EXPECT_EQ (probe.viewButton (1).getTooltip(), "Stereobild vom Hocker aus: HiHat links, Floor Tom rechts");
    // Matching connected-edge flags make the two perspective buttons draw as one joined pair.
    EXPECT_EQ (probe.viewButton (0).getConnectedEdgeFlags(), (int) juce::Button::ConnectedOnRight);
    EXPECT_EQ (probe.viewButton (1).getConnectedEdgeFlags(), (int) juce::Button::ConnectedOnLeft);

    EXPECT_EQ (probe.kitLabel().getText(), "KIT");
    EXPECT_EQ (probe.viewLabel().getText(), "SICHT");
    EXPECT_EQ (probe.websiteLink().getURL().toString (true), "https://www.tolvasoft.de");
    EXPECT_EQ (probe.websiteLink().getTooltip(), "www.tolvasoft.de");
    EXPECT_EQ (probe.websiteLink().getTitle(), "Tolva Soft Website");
    // The link has no text of its own; only its tooltip and title describe it.
    EXPECT_EQ (probe.websiteLink().getButtonText(), juce::String());
}
