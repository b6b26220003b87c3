// Plays the images of the array motifs_scene, in the header beside this file, on a 6x6 LED
// matrix: in order, forever, each for MOTIFS_SCENE_INTERVAL_MS milliseconds. Written by
// motifs-export -f arduino.
//
// For an Arduino with an ATmega328P or ATmega168, at 16 or 8 MHz (Uno, Nano, Mini, Pro and Pro
// Mini, LilyPad, Fio); the wiring is described below. For a matrix wired the other way
// round, change the two levels here: ROW_ON is the level of a row pin whose row is lit,
// COLUMN_ON the level of a column pin whose LED in that row is lit.
#define ROW_ON HIGH
#define COLUMN_ON LOW
// The matrix's pins, in Arduino pin numbers: row 1 (the top) first, column 0 (the leftmost)
// first.
#define ROW_PINS 2, 3, 4, 5, 6, 7
#define COLUMN_PINS 8, 9, 10, 11, 12, 13

#include "matrix_scan.h"
#include "motifs_scene.h"

// The image on show (0 the first), and how many scans, each a millisecond, it has been on.
static uint16_t player_image = 0;
static uint16_t player_scans = 0;

static void player_show(uint16_t image) {
    for (uint8_t row = 0; row < MATRIX_ROWS; ++row) {
        matrix_show(row, motifs_scene_row(image, row));
    }
}

// The timer counts the interval, so loop() and interrupts elsewhere cannot stretch it.
static void matrix_scan_started(void) {
    if (player_scans == MOTIFS_SCENE_INTERVAL_MS) {
        player_image = (uint16_t)(player_image + 1 == MOTIFS_SCENE_COUNT ? 0 : player_image + 1);
        player_show(player_image);
        player_scans = 0;
    }
    ++player_scans;
}

void setup() {
    player_show(0);
    matrix_begin();
}

void loop() {}
