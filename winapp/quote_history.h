// Which quote comes next, and the ring of the last 700 shown, kept across runs in the section
// "Ultimas citas" of the profile. QuoteState is all the main window's state.
#pragma once

#include "quotes.h"

#include <cstdint>

inline constexpr int16_t HistorySize = 700;

// The valid entries are the count slots from oldest on, wrapping; next is where the next
// recorded number goes, always (oldest + count) mod HistorySize.
struct QuoteHistory {
    int16_t numbers[HistorySize];
    int16_t oldest;
    int16_t next;
    int16_t count;
};

struct QuoteState {
    char text[QuoteBufferSize];
    int16_t iconNumber;
    int16_t visible;
    int16_t paused;
    QuoteHistory history;
    int16_t iconCounter;  // general icon 1..21 for the next quote without a category
    uint32_t deadline;    // tick count at which the current phase ends
    int16_t forcedNumber; // shown next instead of a random choice; 0: none
    int16_t saveCountdown;
};

void InitQuoteState(QuoteState &state);
void LoadHistory(QuoteState &state);
void SaveHistory(const QuoteState &state);
bool InHistory(int16_t number, const QuoteState &state);
// Works on the program's collection: programStrings and quoteCount.
int16_t ChooseQuote(QuoteState &state);
void RecordQuote(QuoteState &state, int16_t number);
