// Tones of the PC speaker through timer channel 2, and the toolkit's one
// refusal sound.
#pragma once
#include <cstdint>

// Sounds frequency Hz for duration ms and blocks for that time; port 61h is
// left as it was found. A frequency below 19 Hz (0 and negative included),
// whose divisor would not fit the timer's 16 bits, keeps the speaker silent
// for the duration. A negative duration is taken as 0.
void play_tone(std::int16_t frequency, std::int16_t duration);
// 200 Hz for 150 ms.
void beep();
