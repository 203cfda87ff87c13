#pragma once
// Sound recipes: a short JSON description built into samples on load. A recipe is a list of layers
// mixed together; a layer is an oscillator or a noise shaped by an envelope and filters, played once
// or once per note of a sequence. The same recipe (and its seed) always gives the same samples.
//
//   { "length": 0.2, "seed": 3, "layers": [
//       { "wave": "triangle", "frequency": [1320, 1760], "envelope": { "attack": 0.002, "release": 0.1 } },
//       { "wave": "sine", "tempo": 120, "notes": "E5:0.5 B5:1", "volume": 0.5 } ] }
//
// Top level: rate (Hz), channels (1, 2), length (s; default: the end of the last layer), seed, gain,
// loopTail (fold what sounds past `length` back onto the start, for seamless loops), layers.
// Layer: wave (sine, square, saw, triangle, white, pink, brown), frequency (Hz, or [from, to] swept
// over the layer), curve (exponential, linear), duty (square), start (s), length (s), volume,
// envelope {attack, decay, sustain (level), release} (s), lowPass and highPass (Hz, or [from, to]),
// pan (-1…1, two channels only), and for sequences tempo (beats a minute), notes ("C4:1 r:0.5
// E4+G4:2:0.8": note or chord, beats, velocity), gate (the part of a note held), repeat.
#include <string>

#include "platform/audio/audio_clip.h"

namespace ct {

/// Builds a clip named `name` from its recipe; none when `ctx` gained errors (it names file and place).
ClipRef BuildSound(const Json& recipe, const std::string& name, ReadContext& ctx);

/// Frequency in Hz of a note name ("A4" = 440, "C#5", "Bb3"); none when it is not one.
std::optional<float> NoteFrequency(std::string_view note);

}  // namespace ct
