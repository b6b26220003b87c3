// The 6x6 matrix of an Arduino on twelve of its pins, and its scan, at the board's clock.
//
// The sketch defines, above the scan, the wiring in Arduino pin numbers (D2 is 2) and the
// levels that light it:
//   ROW_PINS     the six row pins, row 1 (the top) first, such as 2, 3, 4, 5, 6, 7
//   COLUMN_PINS  the six column pins, column 0 (the leftmost) first, such as 8, 9, 10, 11, 12, 13
//   ROW_ON       HIGH or LOW: the level of a row pin whose row is lit
//   COLUMN_ON    HIGH or LOW: the level of a column pin whose LED in that row is lit
// Each pin is turned into its port and bit at compile time from the table of its chip below,
// the core's own pins_arduino.h written out (a test holds each table against every variant's):
// the ATmega328P and 168 (Uno, Nano, Mini, Pro, LilyPad, Fio...), the ATmega2560 and 1280
// (Mega) and the ATmega32U4 (Leonardo, Micro...). A pin the board lacks, and any other chip,
// stops the build with a sentence saying so.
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

#if !defined(ROW_ON) || !defined(COLUMN_ON) || !defined(ROW_PINS) || !defined(COLUMN_PINS)
#error "Define ROW_PINS, COLUMN_PINS, ROW_ON and COLUMN_ON before the matrix scan"
#endif

// A vector named wrong compiles to a handler that never runs, and the reset it leaves in its
// place restarts the board at every interrupt: a mistake, not a warning.
#pragma GCC diagnostic error "-Wmisspelled-isr"

// A pin: its port, numbered as the core numbers them (PB is 2), and its bit there.
#define MATRIX_PORT_A 1
#define MATRIX_PORT_B 2
#define MATRIX_PORT_C 3
#define MATRIX_PORT_D 4
#define MATRIX_PORT_E 5
#define MATRIX_PORT_F 6
#define MATRIX_PORT_G 7
#define MATRIX_PORT_H 8
#define MATRIX_PORT_J 10
#define MATRIX_PORT_K 11
#define MATRIX_PORT_L 12
#define MATRIX_PIN(port, bit) ((uint8_t)(MATRIX_PORT_##port << 3 | (bit)))
#define MATRIX_PORT_OF(pin) ((uint8_t)(matrix_pin_table[pin] >> 3))
#define MATRIX_BIT_OF(pin) ((uint8_t)(1u << (matrix_pin_table[pin] & 7u)))

// One sentence for each chip of the core's boards that the scan does not fit, each on one line
// as the compiler shows it; for each chip it runs on, its pins D0, D1... and its ports.
// clang-format off
#if defined(__AVR_ATmega328P__) || defined(__AVR_ATmega168__)
#define MATRIX_CHIP ATmega328P or ATmega168
#define MATRIX_CHIP_PINS 20
#define MATRIX_FOR_EACH_PORT(X) X(B) X(C) X(D)
static constexpr uint8_t matrix_pin_table[] = {
    MATRIX_PIN(D, 0), MATRIX_PIN(D, 1), MATRIX_PIN(D, 2), MATRIX_PIN(D, 3),
    MATRIX_PIN(D, 4), MATRIX_PIN(D, 5), MATRIX_PIN(D, 6), MATRIX_PIN(D, 7),
    MATRIX_PIN(B, 0), MATRIX_PIN(B, 1), MATRIX_PIN(B, 2), MATRIX_PIN(B, 3),
    MATRIX_PIN(B, 4), MATRIX_PIN(B, 5), MATRIX_PIN(C, 0), MATRIX_PIN(C, 1),
    MATRIX_PIN(C, 2), MATRIX_PIN(C, 3), MATRIX_PIN(C, 4), MATRIX_PIN(C, 5),
};
#elif defined(__AVR_ATmega2560__) || defined(__AVR_ATmega1280__)
#define MATRIX_CHIP Mega (ATmega2560 or ATmega1280)
#define MATRIX_CHIP_PINS 70
#define MATRIX_FOR_EACH_PORT(X) X(A) X(B) X(C) X(D) X(E) X(F) X(G) X(H) X(J) X(K) X(L)
static constexpr uint8_t matrix_pin_table[] = {
    MATRIX_PIN(E, 0), MATRIX_PIN(E, 1), MATRIX_PIN(E, 4), MATRIX_PIN(E, 5),
    MATRIX_PIN(G, 5), MATRIX_PIN(E, 3), MATRIX_PIN(H, 3), MATRIX_PIN(H, 4),
    MATRIX_PIN(H, 5), MATRIX_PIN(H, 6), MATRIX_PIN(B, 4), MATRIX_PIN(B, 5),
    MATRIX_PIN(B, 6), MATRIX_PIN(B, 7), MATRIX_PIN(J, 1), MATRIX_PIN(J, 0),
    MATRIX_PIN(H, 1), MATRIX_PIN(H, 0), MATRIX_PIN(D, 3), MATRIX_PIN(D, 2),
    MATRIX_PIN(D, 1), MATRIX_PIN(D, 0), MATRIX_PIN(A, 0), MATRIX_PIN(A, 1),
    MATRIX_PIN(A, 2), MATRIX_PIN(A, 3), MATRIX_PIN(A, 4), MATRIX_PIN(A, 5),
    MATRIX_PIN(A, 6), MATRIX_PIN(A, 7), MATRIX_PIN(C, 7), MATRIX_PIN(C, 6),
    MATRIX_PIN(C, 5), MATRIX_PIN(C, 4), MATRIX_PIN(C, 3), MATRIX_PIN(C, 2),
    MATRIX_PIN(C, 1), MATRIX_PIN(C, 0), MATRIX_PIN(D, 7), MATRIX_PIN(G, 2),
    MATRIX_PIN(G, 1), MATRIX_PIN(G, 0), MATRIX_PIN(L, 7), MATRIX_PIN(L, 6),
    MATRIX_PIN(L, 5), MATRIX_PIN(L, 4), MATRIX_PIN(L, 3), MATRIX_PIN(L, 2),
    MATRIX_PIN(L, 1), MATRIX_PIN(L, 0), MATRIX_PIN(B, 3), MATRIX_PIN(B, 2),
    MATRIX_PIN(B, 1), MATRIX_PIN(B, 0), MATRIX_PIN(F, 0), MATRIX_PIN(F, 1),
    MATRIX_PIN(F, 2), MATRIX_PIN(F, 3), MATRIX_PIN(F, 4), MATRIX_PIN(F, 5),
    MATRIX_PIN(F, 6), MATRIX_PIN(F, 7), MATRIX_PIN(K, 0), MATRIX_PIN(K, 1),
    MATRIX_PIN(K, 2), MATRIX_PIN(K, 3), MATRIX_PIN(K, 4), MATRIX_PIN(K, 5),
    MATRIX_PIN(K, 6), MATRIX_PIN(K, 7),
};
#elif defined(__AVR_ATmega32U4__)
#define MATRIX_CHIP ATmega32U4
#define MATRIX_CHIP_PINS 31
#define MATRIX_FOR_EACH_PORT(X) X(B) X(C) X(D) X(E) X(F)
// D24..D29 are D4, D6, D8, D9, D10 and D12 again; D30 is the TX LED.
static constexpr uint8_t matrix_pin_table[] = {
    MATRIX_PIN(D, 2), MATRIX_PIN(D, 3), MATRIX_PIN(D, 1), MATRIX_PIN(D, 0),
    MATRIX_PIN(D, 4), MATRIX_PIN(C, 6), MATRIX_PIN(D, 7), MATRIX_PIN(E, 6),
    MATRIX_PIN(B, 4), MATRIX_PIN(B, 5), MATRIX_PIN(B, 6), MATRIX_PIN(B, 7),
    MATRIX_PIN(D, 6), MATRIX_PIN(C, 7), MATRIX_PIN(B, 3), MATRIX_PIN(B, 1),
    MATRIX_PIN(B, 2), MATRIX_PIN(B, 0), MATRIX_PIN(F, 7), MATRIX_PIN(F, 6),
    MATRIX_PIN(F, 5), MATRIX_PIN(F, 4), MATRIX_PIN(F, 1), MATRIX_PIN(F, 0),
    MATRIX_PIN(D, 4), MATRIX_PIN(D, 7), MATRIX_PIN(B, 4), MATRIX_PIN(B, 5),
    MATRIX_PIN(B, 6), MATRIX_PIN(D, 6), MATRIX_PIN(D, 5),
};
#elif defined(__AVR_ATmega8__)
#error "This is an ATmega8 board: motifs drives the matrix on an ATmega328P, ATmega168, ATmega2560, ATmega1280 or ATmega32U4 board (Uno, Nano, Mini, Pro, LilyPad, Fio, Mega, Leonardo, Micro) only, as the ATmega8's timer and serial registers are named and laid out otherwise"
#elif defined(__AVR_ATtiny85__)
#error "This is an ATtiny85 board (Gemma): motifs drives the matrix on an ATmega328P, ATmega168, ATmega2560, ATmega1280 or ATmega32U4 board (Uno, Nano, Mini, Pro, LilyPad, Fio, Mega, Leonardo, Micro) only, as the ATtiny85 has six pins in all"
#else
#error "This chip is not one motifs knows: it drives the matrix on an ATmega328P, ATmega168, ATmega2560, ATmega1280 or ATmega32U4 board (Uno, Nano, Mini, Pro, LilyPad, Fio, Mega, Leonardo, Micro) only"
#endif
// The scan counts a millisecond in Timer1's 16 bits, six slots of F_CPU / 6000 cycles.
#if F_CPU % 1000 != 0 || F_CPU < 1000000 || F_CPU > 20000000
#error "motifs needs a clock of a whole number of kilohertz from 1 to 20 MHz, such as the core's 16 and 8 MHz"
#endif

// The wiring's pins, each checked against the board's: its variant's NUM_DIGITAL_PINS, which
// the chip's table covers, or the chip's for the variants that do not say (the robots').
#ifdef NUM_DIGITAL_PINS
#define MATRIX_BOARD_PINS NUM_DIGITAL_PINS
#else
#define MATRIX_BOARD_PINS MATRIX_CHIP_PINS
#endif
#define MATRIX_STRING_(...) #__VA_ARGS__
#define MATRIX_STRING(...) MATRIX_STRING_(__VA_ARGS__)
#define MATRIX_JOIN_(a, b) a##b
#define MATRIX_JOIN(a, b) MATRIX_JOIN_(a, b)
#define MATRIX_HOW_MANY_(a, b, c, d, e, f, g, h, count, ...) count
#define MATRIX_HOW_MANY(...) MATRIX_HOW_MANY_(__VA_ARGS__, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define MATRIX_NTH_0(a, ...) a
#define MATRIX_NTH_1(a, b, ...) b
#define MATRIX_NTH_2(a, b, c, ...) c
#define MATRIX_NTH_3(a, b, c, d, ...) d
#define MATRIX_NTH_4(a, b, c, d, e, ...) e
#define MATRIX_NTH_5(a, b, c, d, e, f) f
#define MATRIX_NTH(n, ...) MATRIX_JOIN(MATRIX_NTH_, n)(__VA_ARGS__)
// "Row 1 is wired to D40, which this ATmega32U4 board does not have: its pins end before D31"
#define MATRIX_PIN_ERROR(what, pin) _Pragma(MATRIX_STRING(GCC error MATRIX_STRING(what is wired to MATRIX_JOIN(D, pin), which this MATRIX_CHIP board does not have: its pins end before MATRIX_JOIN(D, MATRIX_BOARD_PINS))))
#if MATRIX_HOW_MANY(ROW_PINS) != 6 || MATRIX_HOW_MANY(COLUMN_PINS) != 6
#error "ROW_PINS and COLUMN_PINS are six Arduino pin numbers each, such as 2, 3, 4, 5, 6, 7"
#endif
#if MATRIX_NTH(0, ROW_PINS) >= MATRIX_BOARD_PINS
MATRIX_PIN_ERROR(Row 1, MATRIX_NTH(0, ROW_PINS))
#endif
#if MATRIX_NTH(1, ROW_PINS) >= MATRIX_BOARD_PINS
MATRIX_PIN_ERROR(Row 2, MATRIX_NTH(1, ROW_PINS))
#endif
#if MATRIX_NTH(2, ROW_PINS) >= MATRIX_BOARD_PINS
MATRIX_PIN_ERROR(Row 3, MATRIX_NTH(2, ROW_PINS))
#endif
#if MATRIX_NTH(3, ROW_PINS) >= MATRIX_BOARD_PINS
MATRIX_PIN_ERROR(Row 4, MATRIX_NTH(3, ROW_PINS))
#endif
#if MATRIX_NTH(4, ROW_PINS) >= MATRIX_BOARD_PINS
MATRIX_PIN_ERROR(Row 5, MATRIX_NTH(4, ROW_PINS))
#endif
#if MATRIX_NTH(5, ROW_PINS) >= MATRIX_BOARD_PINS
MATRIX_PIN_ERROR(Row 6, MATRIX_NTH(5, ROW_PINS))
#endif
#if MATRIX_NTH(0, COLUMN_PINS) >= MATRIX_BOARD_PINS
MATRIX_PIN_ERROR(Column 0, MATRIX_NTH(0, COLUMN_PINS))
#endif
#if MATRIX_NTH(1, COLUMN_PINS) >= MATRIX_BOARD_PINS
MATRIX_PIN_ERROR(Column 1, MATRIX_NTH(1, COLUMN_PINS))
#endif
#if MATRIX_NTH(2, COLUMN_PINS) >= MATRIX_BOARD_PINS
MATRIX_PIN_ERROR(Column 2, MATRIX_NTH(2, COLUMN_PINS))
#endif
#if MATRIX_NTH(3, COLUMN_PINS) >= MATRIX_BOARD_PINS
MATRIX_PIN_ERROR(Column 3, MATRIX_NTH(3, COLUMN_PINS))
#endif
#if MATRIX_NTH(4, COLUMN_PINS) >= MATRIX_BOARD_PINS
MATRIX_PIN_ERROR(Column 4, MATRIX_NTH(4, COLUMN_PINS))
#endif
#if MATRIX_NTH(5, COLUMN_PINS) >= MATRIX_BOARD_PINS
MATRIX_PIN_ERROR(Column 5, MATRIX_NTH(5, COLUMN_PINS))
#endif
// clang-format on

static constexpr uint8_t matrix_row_pins[] = {ROW_PINS};
static constexpr uint8_t matrix_column_pins[] = {COLUMN_PINS};
static_assert(sizeof matrix_pin_table == MATRIX_CHIP_PINS, "the chip's pin table is short");
static_assert(MATRIX_BOARD_PINS <= MATRIX_CHIP_PINS, "the board has pins its chip's table lacks");

#define MATRIX_ROWS 6

// The bits of port `port` among `pins` (six), those of the pins in `which` only (bit i for
// pins[i]).
#define MATRIX_BIT_IF(port, pins, which, i)                                                        \
    ((((which) >> (i)) & 1u) && MATRIX_PORT_OF(pins[i]) == (port) ? MATRIX_BIT_OF(pins[i]) : 0u)
#define MATRIX_BITS(port, pins, which)                                                             \
    ((uint8_t)(MATRIX_BIT_IF(port, pins, which, 0) | MATRIX_BIT_IF(port, pins, which, 1) |         \
               MATRIX_BIT_IF(port, pins, which, 2) | MATRIX_BIT_IF(port, pins, which, 3) |         \
               MATRIX_BIT_IF(port, pins, which, 4) | MATRIX_BIT_IF(port, pins, which, 5)))
// The levels of a port's pins among `pins` when those in `on` are on, the others off.
#define MATRIX_LEVELS(port, pins, on, high)                                                        \
    ((uint8_t)((high) ? MATRIX_BITS(port, pins, on)                                                \
                      : MATRIX_BITS(port, pins, 0x3fu) & ~MATRIX_BITS(port, pins, on)))

// Each port of the chip as the scan uses it: its row and column pins, each row's levels on it,
// and the levels of its column pins that show each row's image. Only the ports the wiring
// uses are ever written, so the rest cost nothing.
template <uint8_t port> struct MatrixPort {
    static constexpr uint8_t rows = MATRIX_BITS(port, matrix_row_pins, 0x3fu);
    static constexpr uint8_t columns = MATRIX_BITS(port, matrix_column_pins, 0x3fu);
    static constexpr uint8_t columns_off =
        MATRIX_LEVELS(port, matrix_column_pins, 0u, COLUMN_ON == HIGH);
    static const uint8_t row_levels[MATRIX_ROWS];
    static uint8_t column_levels[MATRIX_ROWS];
};
#define MATRIX_ROW_LEVELS(row) MATRIX_LEVELS(port, matrix_row_pins, 1u << (row), ROW_ON == HIGH)
template <uint8_t port>
const uint8_t MatrixPort<port>::row_levels[MATRIX_ROWS] = {
    MATRIX_ROW_LEVELS(0), MATRIX_ROW_LEVELS(1), MATRIX_ROW_LEVELS(2),
    MATRIX_ROW_LEVELS(3), MATRIX_ROW_LEVELS(4), MATRIX_ROW_LEVELS(5)};
// Every LED dark until the sketch shows something.
template <uint8_t port>
uint8_t MatrixPort<port>::column_levels[MATRIX_ROWS] = {
    MatrixPort<port>::columns_off, MatrixPort<port>::columns_off, MatrixPort<port>::columns_off,
    MatrixPort<port>::columns_off, MatrixPort<port>::columns_off, MatrixPort<port>::columns_off};

// Writes the pins of `mask` on port `letter` to `levels`, the port's other pins as they were.
#define MATRIX_WRITE(letter, mask, levels)                                                         \
    PORT##letter = (uint8_t)((PORT##letter & (uint8_t) ~(mask)) | (levels))

// Called by the scan, with interrupts off, at the start of every scan (once a millisecond).
static void matrix_scan_started(void);

// The levels of port `letter`'s column pins that light the columns of `value`, column 0 in
// bit 5.
#define MATRIX_COLUMN_IF(letter, value, column)                                                    \
    ((value) & (0x20u >> (column))                                                                 \
         ? MATRIX_BITS(MATRIX_PORT_##letter, matrix_column_pins, 1u << (column))                   \
         : 0u)
#define MATRIX_SHOW_PORT(letter)                                                                   \
    if (MatrixPort<MATRIX_PORT_##letter>::columns) {                                               \
        const uint8_t lit =                                                                        \
            (uint8_t)(MATRIX_COLUMN_IF(letter, value, 0) | MATRIX_COLUMN_IF(letter, value, 1) |    \
                      MATRIX_COLUMN_IF(letter, value, 2) | MATRIX_COLUMN_IF(letter, value, 3) |    \
                      MATRIX_COLUMN_IF(letter, value, 4) | MATRIX_COLUMN_IF(letter, value, 5));    \
        MatrixPort<MATRIX_PORT_##letter>::column_levels[row] =                                     \
            COLUMN_ON == HIGH ? lit : (uint8_t)(MatrixPort<MATRIX_PORT_##letter>::columns & ~lit); \
    }

// Shows `value` on row `row` (0 for row 1) from its next refresh. A row value has column 0
// in bit 5 and column 5 in bit 0, as the object file and the scene header have them.
static inline void matrix_show(uint8_t row, uint8_t value) {
    MATRIX_FOR_EACH_PORT(MATRIX_SHOW_PORT)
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

#define MATRIX_BEGIN_PORT(letter)                                                                  \
    if (MatrixPort<MATRIX_PORT_##letter>::rows | MatrixPort<MATRIX_PORT_##letter>::columns) {      \
        MATRIX_WRITE(letter, MatrixPort<MATRIX_PORT_##letter>::columns,                            \
                     MatrixPort<MATRIX_PORT_##letter>::columns_off);                               \
        MATRIX_WRITE(letter, MatrixPort<MATRIX_PORT_##letter>::rows,                               \
                     ROW_ON == HIGH ? 0u : MatrixPort<MATRIX_PORT_##letter>::rows);                \
        DDR##letter |= (uint8_t)(MatrixPort<MATRIX_PORT_##letter>::rows |                          \
                                 MatrixPort<MATRIX_PORT_##letter>::columns);                       \
    }

// Sets the pins up, every LED dark, and starts the scan.
static void matrix_begin(void) {
    MATRIX_FOR_EACH_PORT(MATRIX_BEGIN_PORT)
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

// The three steps of a row switch, each over the ports it concerns.
#define MATRIX_BLANK_PORT(letter)                                                                  \
    if (MatrixPort<MATRIX_PORT_##letter>::columns) {                                               \
        MATRIX_WRITE(letter, MatrixPort<MATRIX_PORT_##letter>::columns,                            \
                     MatrixPort<MATRIX_PORT_##letter>::columns_off);                               \
    }
#define MATRIX_ROW_PORT(letter)                                                                    \
    if (MatrixPort<MATRIX_PORT_##letter>::rows) {                                                  \
        MATRIX_WRITE(letter, MatrixPort<MATRIX_PORT_##letter>::rows,                               \
                     MatrixPort<MATRIX_PORT_##letter>::row_levels[row]);                           \
    }
#define MATRIX_COLUMNS_PORT(letter)                                                                \
    if (MatrixPort<MATRIX_PORT_##letter>::columns) {                                               \
        MATRIX_WRITE(letter, MatrixPort<MATRIX_PORT_##letter>::columns,                            \
                     MatrixPort<MATRIX_PORT_##letter>::column_levels[row]);                        \
    }

ISR(TIMER1_COMPA_vect) {
    static uint8_t row = MATRIX_ROWS - 1;
    MATRIX_FOR_EACH_PORT(MATRIX_BLANK_PORT)
    row = (uint8_t)(row + 1 == MATRIX_ROWS ? 0 : row + 1);
    if (row == 0) {
        matrix_scan_started();
    }
    MATRIX_FOR_EACH_PORT(MATRIX_ROW_PORT)
    MATRIX_FOR_EACH_PORT(MATRIX_COLUMNS_PORT)
    // The counter restarted at the match and is still far below any slot's length.
    OCR1A = (uint16_t)(MATRIX_SLOT_BASE + matrix_slot_extra[row]);
}
