// The audio callback: kit adoption, parameter snapshot, sample-exact MIDI, room and output stage.
#include "RumbelkantProcessor.h"

#include "drums/Decibels.h"

void RumbelkantProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    const int numFrames = buffer.getNumSamples();
    buffer.clear();

    adoptPendingKit();
    updateParameters();

    // Hits injected by the editor join the host's events; an empty block keeps them for the next one.
    copyHostEvents (midi);

    if (numFrames > 0)
        keyboardState.processNextMidiBuffer (blockMidi, 0, numFrames, true);

    // With no voice sounding the dry kit is silence, and once the room rests the block costs next to
    // nothing.
    const bool voicesSounded = renderEvents (buffer, blockMidi, numFrames);
    const bool roomAdded = processRoom (buffer, numFrames, ! voicesSounded);
    applyOutputStage (buffer, numFrames, ! voicesSounded && ! roomAdded);

    midi.clear();
}

// Copies the host's events into the block's own buffer as far as its room for them goes. A message of
// more than three bytes (system exclusive) keeps only its place, as a one-byte timing clock that
// nothing acts on: the instrument plays only shorter messages, and the keyboard state would copy a
// long one to the heap.
void RumbelkantProcessor::copyHostEvents (const juce::MidiBuffer& hostMidi)
{
    static constexpr juce::uint8 placeholder[] { 0xf8 };
    int bytesUsed = 0;

    blockMidi.clear();

    for (const auto event : hostMidi)
    {
        const bool isShort = event.numBytes <= 3;
        const int numBytes = isShort ? event.numBytes : 1;
        bytesUsed += bytesPerShortEvent - 3 + numBytes;

        if (bytesUsed > hostMidiRoom)
            break;

        blockMidi.addEvent (isShort ? event.data : placeholder, numBytes, event.samplePosition);
    }
}

// Renders the block in stretches between events, so every event takes effect at its own frame.
// An event before the cursor acts at the cursor; one at or after the block's end acts after the block.
// False when no voice sounded in any stretch: the block is then still silent.
bool RumbelkantProcessor::renderEvents (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi,
                                        int numFrames) noexcept
{
    int cursor = 0;
    bool voicesSounded = false;

    const auto renderUpTo = [&] (int end)
    {
        if (end > cursor)
        {
            voicesSounded = voicesSounded || engine.hasActiveVoices();
            engine.render (buffer, cursor, end - cursor);
        }

        cursor = end;
    };

    for (const auto event : midi)
    {
        renderUpTo (juce::jlimit (cursor, numFrames, event.samplePosition));
        applyMidiEvent (event.data, event.numBytes);
    }

    renderUpTo (numFrames);
    return voicesSounded;
}

// Note-ons play on any channel; controllers 120 (all sound off) and 123 (all notes off) stop every
// voice. Note-offs and everything else are ignored. Read from the raw bytes: no message is built.
void RumbelkantProcessor::applyMidiEvent (const juce::uint8* data, int numBytes) noexcept
{
    if (numBytes < 3)
        return;

    const int status = data[0] & 0xf0;
    const int first = data[1] & 0x7f;
    const int second = data[2] & 0x7f;

    if (status == 0x90 && second > 0)
        engine.noteOn (first, second);
    else if (status == 0xb0 && (first == 120 || first == 123))
        engine.stopAllVoices();
}

void RumbelkantProcessor::updateParameters() noexcept
{
    for (size_t group = 0; group < groupParams.size(); ++group)
    {
        const auto& params = groupParams[group];
        auto& settings = engine.groupSettings[group];
        settings.levelDb = params.level.load();
        settings.pan = params.pan.load();
        settings.tune = params.tune.load();
        settings.mute = params.mute.load() > 0.5f;
    }

    engine.humanize = humanParam.load();
    engine.audienceView = viewParam.load() < 0.5f;

    outputGain.setTargetValue (drums::decibelsToGain (volumeParam.load()));
    roomMix.setTargetValue (roomParam.load());
}

void RumbelkantProcessor::triggerPad (int note, int velocity)
{
    keyboardState.noteOn (drumChannel, note, (float) velocity / 127.0f);
    keyboardState.noteOff (drumChannel, note, 0.0f);
}

bool RumbelkantProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}
