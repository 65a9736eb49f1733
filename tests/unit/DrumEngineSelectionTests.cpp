// Which regions a note-on plays: velocity, candidate limit, round robin and random layers.

#include "EngineTestKit.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using namespace enginetest;

namespace
{
// These read the engine's per-note atomic counters with load().
int hits (const drums::DrumEngine& engine, int note) { return engine.hitCount[(size_t) note].load(); }
int velocityOf (const drums::DrumEngine& engine, int note) { return engine.lastVelocity[(size_t) note].load(); }

// A kit that maps one region to every note.
struct EveryNoteKit
{
    TestKit kit;
    // Notes 0 to 127 all map to this one region, so any in-range note-on starts a voice.
    int region = kit.addRegion (makeRegion (0, 127, kit.addConstant (1000, 0.5f)));
};

// With full humanize the increment of a fresh voice shows which generator values the note-on drew.
double humanizedIncrement (drums::DrumEngine& engine, int note)
{
    // Full humanize makes the pitch draw visible in the increment. Stopping all voices first makes
    // the voice at index 0 the one this note-on started.
    engine.humanize = 1.0f;
    engine.stopAllVoices();
    engine.noteOn (note, 100);
    return activeVoices (engine).at (0)->increment;
}
} // namespace

TEST (DrumEngineSelection, NoteOnWithoutKitOrOutsideTheNotesChangesNothing)
{
    EveryNoteKit kit;

    auto withoutKit = makeEngine (nullptr);
    withoutKit->noteOn (38, 100);
    EXPECT_TRUE (activeVoices (*withoutKit).empty());
    EXPECT_EQ (hits (*withoutKit, 38), 0);

    auto engine = makeEngine (kit.kit.get());

    // Notes outside 0 to 127, the int extremes included, must start nothing, count nothing and
    // store no velocity.
    for (int note : { -1, 128, 1000, INT_MIN, INT_MAX })
        engine->noteOn (note, 100);

    EXPECT_TRUE (activeVoices (*engine).empty());

    for (int note = 0; note < 128; ++note)
    {
        EXPECT_EQ (hits (*engine, note), 0);
        EXPECT_EQ (velocityOf (*engine, note), 0);
    }

    auto fresh = makeEngine (kit.kit.get());
    // Both engines start from the same generator state, so equal increments show that the ignored
    // note-ons drew nothing.
    EXPECT_EQ (humanizedIncrement (*engine, 38), humanizedIncrement (*fresh, 38)) << "the generator moved";
}

TEST (DrumEngineSelection, VelocityIsClampedAndPicksByRange)
{
    TestKit kit;
    const int sample = kit.addConstant (100, 0.5f);
    const auto regionFor = [&] (int lovel, int hivel)
    {
        auto region = makeRegion (38, 38, sample);
        region.lovel = lovel;
        region.hivel = hivel;
        return kit.addRegion (region);
    };
    // Four regions split velocities into 1, 2 to 63, 64 to 126 and 127 with no gaps, so every
    // clamped velocity finds exactly one region.
    const int soft = regionFor (1, 1), low = regionFor (2, 63), high = regionFor (64, 126), hard = regionFor (127, 127);

    struct Case { int velocity, expectedRegion, storedVelocity; };
    // Velocity is clamped to 1 to 127 before the pick, and the clamped value is stored: -5 plays
    // soft and stores 1, while 200 plays hard and stores 127.
    const Case cases[] = { { INT_MIN, soft, 1 }, { -5, soft, 1 }, { 0, soft, 1 }, { 1, soft, 1 },
                           { 2, low, 2 }, { 63, low, 63 }, { 64, high, 64 }, { 126, high, 126 },
                           { 127, hard, 127 }, { 200, hard, 127 }, { INT_MAX, hard, 127 } };

    auto engine = makeEngine (kit.get());
    int expectedHits = 0;

    for (const auto& c : cases)
    {
        engine->stopAllVoices();
        engine->noteOn (38, c.velocity);

        EXPECT_EQ (playingRegions (*engine, kit), std::vector<int> { c.expectedRegion }) << "velocity " << c.velocity;
        EXPECT_EQ (velocityOf (*engine, 38), c.storedVelocity) << "velocity " << c.velocity;
        EXPECT_EQ (hits (*engine, 38), ++expectedHits);
    }
}

TEST (DrumEngineSelection, NoCandidateLeavesGeneratorAndCountersAlone)
{
    TestKit kit;
    const int sample = kit.addConstant (100, 0.5f);
    auto layer = makeRegion (38, 38, sample);
    layer.lovel = 50;
    layer.hivel = 60;
    // Both layers cover only velocities 50 to 60 and split the random range at 0.5, so velocities
    // 100 and 49 find no candidate.
    layer.hirand = 0.5f;
    kit.addRegion (layer);
    layer.lorand = 0.5f;
    layer.hirand = 1.0f;
    kit.addRegion (layer);
    kit.addRegion (makeRegion (40, 40, sample));

    auto engine = makeEngine (kit.get());
    engine->humanize = 1.0f;
    engine->noteOn (38, 100);
    engine->noteOn (38, 49);
    engine->noteOn (41, 100); // no region at all

    EXPECT_TRUE (activeVoices (*engine).empty());
    EXPECT_EQ (hits (*engine, 38), 0);
    EXPECT_EQ (velocityOf (*engine, 38), 0);
    EXPECT_EQ (hits (*engine, 41), 0);

    auto fresh = makeEngine (kit.get());
    // The comparison uses note 40, which has one plain region; equal increments show that the
    // failed note-ons drew no random values.
    EXPECT_EQ (humanizedIncrement (*engine, 40), humanizedIncrement (*fresh, 40)) << "the generator moved";
}

TEST (DrumEngineSelection, OnlyTheFirst64MatchingRegionsAreCandidates)
{
    TestKit kit;
    const int sample = kit.addConstant (100, 0.5f);
    auto outOfRange = makeRegion (38, 38, sample);
    outOfRange.lovel = 101;

    // These five match the note but not velocity 100, so they use up none of the 64 places.
    for (int i = 0; i < 5; ++i)
        kit.addRegion (outOfRange);

    std::vector<int> expected;

    for (int i = 0; i < 70; ++i)
    {
        const int index = kit.addRegion (makeRegion (38, 38, sample));

        // Of the 70 matching regions, only the first 64 in kit order play, and the one note-on
        // counts as one hit.
        if (i < 64)
            expected.push_back (index);
    }

    auto engine = makeEngine (kit.get());
    engine->noteOn (38, 100);

    EXPECT_EQ (playingRegions (*engine, kit), expected);
    EXPECT_EQ (hits (*engine, 38), 1);
}

TEST (DrumEngineSelection, RoundRobinCyclesAndRestartsOnKitChange)
{
    TestKit kit;
    const int sample = kit.addConstant (100, 0.5f);
    const auto sequenced = [&] (int note, int length, int position)
    {
        auto region = makeRegion (note, note, sample);
        region.seqLength = length;
        region.seqPosition = position;
        return kit.addRegion (region);
    };
    // Three regions sit at positions 1 to 3 of a three-long sequence, and one of length 1 plays on
    // every hit. Playing regions come back in kit order, so third follows always.
    const int first = sequenced (38, 3, 1), second = sequenced (38, 3, 2), always = sequenced (38, 1, 1);
    const int third = sequenced (38, 3, 3);

    // Positions 1 and 2 of a sequence of four: the counter finds nothing on every third and fourth hit.
    const int gapFirst = sequenced (40, 4, 1), gapSecond = sequenced (40, 4, 2);

    auto engine = makeEngine (kit.get());
    const auto play = [&] (int note)
    {
        engine->stopAllVoices();
        engine->noteOn (note, 100);
        return playingRegions (*engine, kit);
    };

    using Regions = std::vector<int>;
    EXPECT_EQ (play (38), (Regions { first, always }));
    EXPECT_EQ (play (38), (Regions { second, always }));
    EXPECT_EQ (play (38), (Regions { always, third }));
    EXPECT_EQ (play (38), (Regions { first, always }));
    EXPECT_EQ (play (38), (Regions { second, always }));

    engine->setKit (kit.get());
    // setKit restarts the count at position 1.
    EXPECT_EQ (play (38), (Regions { first, always }));

    // Note 40's count starts at 1 even though note 38 was just played, so each note keeps its own
    // count. On counts 3 and 4 no position matches and both regions play; count 5 is position 1
    // again.
    EXPECT_EQ (play (40), (Regions { gapFirst }));
    EXPECT_EQ (play (40), (Regions { gapSecond }));
    EXPECT_EQ (play (40), (Regions { gapFirst, gapSecond }));
    EXPECT_EQ (play (40), (Regions { gapFirst, gapSecond }));
    EXPECT_EQ (play (40), (Regions { gapFirst }));
}

// Random layers and the humanize draws against a reference run of the generator: every note-on draws r,
// r2 only when the pick repeats the note's last layer, then u1 and u2.
TEST (DrumEngineSelection, RandomLayersFollowTheGeneratorAndNeverRepeat)
{
    TestKit kit;
    const int sample = kit.addConstant (100, 0.5f);
    const auto layer = [&] (int note, float lorand, float hirand)
    {
        auto region = makeRegion (note, note, sample);
        region.lorand = lorand;
        region.hirand = hirand;
        return kit.addRegion (region);
    };

    struct Layers { int note; std::vector<int> regions; std::vector<std::pair<float, float>> ranges; int always; };
    std::vector<Layers> notes;

    for (const auto& ranges : { std::vector<std::pair<float, float>> { { 0.0f, 0.5f }, { 0.5f, 1.0f } },
                                std::vector<std::pair<float, float>> { { 0.0f, 0.2f }, { 0.2f, 0.6f }, { 0.6f, 1.0f } },
                                std::vector<std::pair<float, float>> { { 0.0f, 0.5f } },
                                std::vector<std::pair<float, float>> { { 0.3f, 0.4f }, { 0.6f, 0.7f } } })
    {
        Layers layers { 36 + (int) notes.size(), {}, ranges, -1 };
        layers.always = kit.addRegion (makeRegion (layers.note, layers.note, sample));

        for (const auto& [lo, hi] : ranges)
            layers.regions.push_back (layer (layers.note, lo, hi));

        notes.push_back (layers);
    }

    auto engine = makeEngine (kit.get());
    ReferenceRandom reference;
    std::array<int, 128> lastPick;
    lastPick.fill (-1);
    int repeatsAvoided = 0;

    for (int hit = 0; hit < 400; ++hit)
    {
        if (hit == 200)
        {
            engine->setKit (kit.get());
            // setKit forgets each note's last layer, so the reference does too.
            lastPick.fill (-1);
        }

        // (hit * 7 / 3) % 4 walks the four notes in an uneven order, so a note's last pick is
        // often several hits old.
        const auto& layers = notes[(size_t) (hit * 7 / 3) % notes.size()];
        const int k = (int) layers.regions.size();
        const float r = reference.next();
        int pick = 0;

        // The descending loop leaves pick at the lowest layer whose [lo, hi) holds r, and at 0
        // when none does. For ranges 0.3 to 0.4 and 0.6 to 0.7, r = 0.5 picks layer 0.
        for (int i = k - 1; i >= 0; --i)
            if (layers.ranges[(size_t) i].first <= r && r < layers.ranges[(size_t) i].second)
                pick = i;

        if (k > 1 && layers.regions[(size_t) pick] == lastPick[(size_t) layers.note])
        {
            // A repeat moves to one of the other k - 1 layers using a second draw: with k = 3,
            // pick 1 and r2 = 0.7, (1 + 1 + 1) % 3 gives 0. A single-layer note never redraws and
            // may repeat.
            pick = (pick + 1 + (int) (reference.next() * (float) (k - 1))) % k;
            ++repeatsAvoided;
        }

        if (k > 1)
        {
            ASSERT_NE (layers.regions[(size_t) pick], lastPick[(size_t) layers.note]) << "hit " << hit;
        }

        lastPick[(size_t) layers.note] = layers.regions[(size_t) pick];

        const float u1 = reference.next();
        const float u2 = reference.next();
        engine->humanize = (hit % 3 == 0) ? 0.0f : (hit % 3 == 1 ? 0.6f : 1.0f);
        const float amount = engine->humanize;
        // Cents spread over ±8 and decibels over ±1.5, both scaled by humanize. At humanize 0 both
        // are 0, yet u1 and u2 are still drawn.
        const float cents = (2.0f * u1 - 1.0f) * 8.0f * amount;
        const float decibels = (2.0f * u2 - 1.0f) * 1.5f * amount;

        engine->stopAllVoices();
        engine->noteOn (layers.note, 100);

        const auto voices = activeVoices (*engine);
        ASSERT_EQ (playingRegions (*engine, kit), (std::vector<int> { layers.always, layers.regions[(size_t) pick] }))
            << "hit " << hit;

        for (const auto* voice : voices)
        {
            // Every voice of the note-on shares the same two draws. At the engine's own rate the
            // increment is just 2^(cents / 1200), and gainL is the centre-pan gain cos(pi/4) *
            // sqrt2, about 1, times the drawn decibels.
            EXPECT_DOUBLE_EQ (voice->increment, std::pow (2.0, (double) (cents / 1200.0f))) << "hit " << hit;
            EXPECT_FLOAT_EQ (voice->gainL, drums::decibelsToGain (decibels) * std::cos (juce::MathConstants<float>::pi * 0.25f)
                                               * 1.4142135f) << "hit " << hit;
        }
    }

    // More than 20 redraws in 400 hits shows that the repeat path ran.
    EXPECT_GT (repeatsAvoided, 20);
}

TEST (DrumEngineSelection, HumanizeAmountIsClampedAndZeroStillDrawsTwice)
{
    EveryNoteKit kit;
    auto engine = makeEngine (kit.kit.get());
    ReferenceRandom reference;

    engine->humanize = 0.0f;
    engine->noteOn (38, 100);
    // Humanize 0 still uses two draws, so the reference skips them too, and the increment is
    // exactly 1.
    reference.next();
    reference.next();
    EXPECT_EQ (activeVoices (*engine).at (0)->increment, 1.0);

    for (float amount : { 5.0f, -3.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        const float u1 = reference.next();
        reference.next();
        // 5 is clamped to 1, while -3 and NaN both act as 0.
        const float used = amount > 1.0f ? 1.0f : 0.0f;

        engine->humanize = amount;
        engine->stopAllVoices();
        engine->noteOn (38, 100);
        EXPECT_DOUBLE_EQ (activeVoices (*engine).at (0)->increment,
                          std::pow (2.0, (double) ((2.0f * u1 - 1.0f) * 8.0f * used / 1200.0f))) << "humanize " << amount;
    }
}

TEST (DrumEngineSelection, KitChangeAndPrepareSilenceVoicesButKeepTheHitCounters)
{
    EveryNoteKit kit, other;
    auto engine = makeEngine (kit.kit.get());

    // The four resets are another kit, no kit, prepare at a new rate, and stopAllVoices.
    const std::function<void()> resets[] = { [&] { engine->setKit (other.kit.get()); },
                                             [&] { engine->setKit (nullptr); },
                                             [&] { engine->prepare (48000.0); },
                                             [&] { engine->stopAllVoices(); } };
    int expectedHits = 0;

    for (const auto& reset : resets)
    {
        // The kit is set again each round because the previous reset may have swapped or removed
        // it.
        engine->setKit (kit.kit.get());
        engine->noteOn (42, 77);
        // Velocity 300 is stored as 127, and both note-ons count as hits.
        engine->noteOn (42, 300);
        expectedHits += 2;
        ASSERT_EQ (activeVoices (*engine).size(), 2u);

        reset();
        EXPECT_TRUE (activeVoices (*engine).empty());
        // Hit counts keep adding up across every reset: 2, 4, 6, 8.
        EXPECT_EQ (hits (*engine, 42), expectedHits);
        EXPECT_EQ (velocityOf (*engine, 42), 127);
    }
}
