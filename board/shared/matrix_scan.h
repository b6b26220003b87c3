// The 6x6 matrix of an Arduino with an ATmega328P or ATmega168 (Uno, Nano, Mini, Pro and Pro
// Mini, LilyPad, Fio, Duemilanove, NG, BT) and its scan, at 16 or 8 MHz.
//
// Rows 1..6 on D2..D7 (PD2..PD7), row 1 (the top) on D2; columns 0..5 on D8..D13 (PB0..PB5),
// column 0 (the leftmost) on D8. D0 and D1 stay free for the serial port. On these chips those
// Arduino pins are those port bits on every board of the core (a test holds this against each
// variant's pins_arduino.h); any other chip stops the build with a sentence saying so.
//
// The sketch defines ROW_ON and COLUMN_ON (HIGH or LOW) above the scan: the level of a row pin
// whose row is lit, and of a column pin whose LED in that row is lit.
//
// Timer1 scans one row at a time, all six in every millisecond, dark rows too (each row is
// refreshed 1000 times a second), counted in cycles of F_CPU. A row switch blanks the columns,
// moves to the next row and only then sets its columns, so no row ever shows another's LEDs. At
// the start of each scan, before row 1, it calls matrix_scan_started(), which the sketch
// defines: what that function puts in place with matrix_show() is what the whole scan shows, so
// a change of image never tears across the rows, and a count of scans is a count of
// milliseconds.
#pragma once

#include <avr/interrupt.h>
#include <avr/io.h>
#include <stdint.h>

#if !defined(ROW_ON) || !defined(COLUMN_ON)
#error "Define ROW_ON and COLUMN_ON (HIGH or LOW) before the matrix scan"
#endif

// One sentence for each chip of the core's boards that these pins do not fit, each on one line
// as the compiler shows it.
// clang-format off
#if defined(__AVR_ATmega2560__) || defined(__AVR_ATmega1280__)
#error "This is a Mega (ATmega2560 or ATmega1280): motifs drives the matrix on an ATmega328P or ATmega168 board (Uno, Nano, Mini, Pro, LilyPad, Fio) only, as the Mega's D2..D13 are other port pins"
#elif defined(__AVR_ATmega32U4__)
#error "This is an ATmega32U4 board (Leonardo, Micro, Yun, Esplora...): motifs drives the matrix on an ATmega328P or ATmega168 board (Uno, Nano, Mini, Pro, LilyPad, Fio) only, as the 32U4's D2..D13 are other port pins"
#elif defined(__AVR_ATmega8__)
#error "This is an ATmega8 board: motifs drives the matrix on an ATmega328P or ATmega168 board (Uno, Nano, Mini, Pro, LilyPad, Fio) only, as the ATmega8's timer and serial registers are named and laid out otherwise"
#elif defined(__AVR_ATtiny85__)
#error "This is an ATtiny85 board (Gemma): motifs drives the matrix on an ATmega328P or ATmega168 board (Uno, Nano, Mini, Pro, LilyPad, Fio) only, as the ATtiny85 has six pins in all"
#elif !defined(__AVR_ATmega328P__) && !defined(__AVR_ATmega168__)
#error "This chip is not one motifs knows: it drives the matrix on an ATmega328P or ATmega168 board (Uno, Nano, Mini, Pro, LilyPad, Fio) only"
#endif
// The scan counts a millisecond in Timer1's 16 bits, six slots of F_CPU / 6000 cycles.
#if F_CPU % 1000 != 0 || F_CPU < 1000000 || F_CPU > 20000000
#error "motifs needs a clock of a whole number of kilohertz from 1 to 20 MHz, such as the core's 16 and 8 MHz"
#endif
// clang-format on

#define MATRIX_ROWS 6
#define MATRIX_ROW_PINS 0xfc    // PD2..PD7
#define MATRIX_COLUMN_PINS 0x3f // PB0..PB5

#if ROW_ON == HIGH
#define MATRIX_ROW_LEVELS(on) (on)
#else
#define MATRIX_ROW_LEVELS(on) ((uint8_t)(~(on)&MATRIX_ROW_PINS))
#endif
#if COLUMN_ON == HIGH
#define MATRIX_COLUMN_LEVELS(on) (on)
#else
#define MATRIX_COLUMN_LEVELS(on) ((uint8_t)(~(on)&MATRIX_COLUMN_PINS))
#endif

// The column pins that light each row, PB0 for column 0: what the scan shows.
static uint8_t matrix_columns[MATRIX_ROWS];

// Called by the scan, with interrupts off, at the start of every scan (once a millisecond).
static void matrix_scan_started(void);

// Shows `value` on row `row` (0 for row 1) from its next refresh. A row value has column 0
// in bit 5 and column 5 in bit 0, as the object file and the scene header have them.
static inline void matrix_show(uint8_t row, uint8_t value) {
    uint8_t pins = 0;
    for (uint8_t bit = 0; bit < MATRIX_ROWS; ++bit) {
        pins = (uint8_t)((pins << 1) | (value & 1));
        value = (uint8_t)(value >> 1);
    }
    matrix_columns[row] = pins;
}

// A scan is a millisecond, F_CPU / 1000 cycles (16000 at 16 MHz); six rows cannot always share
// it evenly, so the cycles left over go one each to some rows, spread over the scan (at 16 MHz
// four rows of 2667 cycles and two of 2666; at 8 MHz two of 1334 and four of 1333). A slot is
// MATRIX_SLOT_BASE plus its row's extra, its time less one as OCR1A takes it.
#define MATRIX_SCAN_CYCLES (F_CPU / 1000u)
#define MATRIX_SLOT_BASE ((uint16_t)(MATRIX_SCAN_CYCLES / MATRIX_ROWS - 1u))
#define MATRIX_LEFT_OVER (MATRIX_SCAN_CYCLES % MATRIX_ROWS)
#define MATRIX_SLOT_EXTRA(row)                                                                     \
    ((uint8_t)(((row) + 1u) * MATRIX_LEFT_OVER / MATRIX_ROWS -                                     \
               (row)*MATRIX_LEFT_OVER / MATRIX_ROWS))
static const uint8_t matrix_slot_extra[MATRIX_ROWS] = {
    MATRIX_SLOT_EXTRA(0u), MATRIX_SLOT_EXTRA(1u), MATRIX_SLOT_EXTRA(2u),
    MATRIX_SLOT_EXTRA(3u), MATRIX_SLOT_EXTRA(4u), MATRIX_SLOT_EXTRA(5u)};

// Sets the pins up, every LED dark, and starts the scan.
static void matrix_begin(void) {
    PORTB = (uint8_t)((PORTB & ~MATRIX_COLUMN_PINS) | MATRIX_COLUMN_LEVELS(0));
    PORTD = (uint8_t)((PORTD & ~MATRIX_ROW_PINS) | MATRIX_ROW_LEVELS(0));
    DDRB |= MATRIX_COLUMN_PINS;
    DDRD |= MATRIX_ROW_PINS;
    uint8_t interrupts = SREG;
    cli();
    TCCR1A = 0;
    TCCR1B = (uint8_t)(1 << WGM12); // clear on compare match A, stopped
    TCNT1 = 0;
    OCR1A = MATRIX_SLOT_BASE;
    TIFR1 = (uint8_t)(1 << OCF1A);
    TIMSK1 = (uint8_t)(1 << OCIE1A);
    TCCR1B = (uint8_t)((1 << WGM12) | (1 << CS10)); // the CPU clock, undivided
    SREG = interrupts;
}

ISR(TIMER1_COMPA_vect) {
    static uint8_t row = MATRIX_ROWS - 1;
    PORTB = (uint8_t)((PORTB & ~MATRIX_COLUMN_PINS) | MATRIX_COLUMN_LEVELS(0));
    row = (uint8_t)(row + 1 == MATRIX_ROWS ? 0 : row + 1);
    if (row == 0) {
        matrix_scan_started();
    }
    PORTD = (uint8_t)((PORTD & ~MATRIX_ROW_PINS) | MATRIX_ROW_LEVELS((uint8_t)(4u << row)));
    PORTB = (uint8_t)((PORTB & ~MATRIX_COLUMN_PINS) | MATRIX_COLUMN_LEVELS(matrix_columns[row]));
    // The counter restarted at the match and is still far below any slot's length.
    OCR1A = (uint16_t)(MATRIX_SLOT_BASE + matrix_slot_extra[row]);
}
