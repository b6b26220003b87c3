// The anchor of the board's benchmarks: the least a scan of the same wiring does, written by
// hand, and the least a receiver does (take the byte). Rows on D2..D7 (PD2..PD7, lit high),
// columns on D8..D13 (PB0..PB5, lit low), six slots of 2666 cycles from Timer1 at 16 MHz. It
// shows a fixed picture and takes the serial line's bytes at 115200 baud without reading them.
#include <avr/interrupt.h>
#include <avr/io.h>
#include <stdint.h>

static const uint8_t anchor_columns[6] = {0x3e, 0x3d, 0x3b, 0x37, 0x2f, 0x1f};
static volatile uint8_t anchor_last;

ISR(TIMER1_COMPA_vect) {
    static uint8_t row = 0;
    PORTB = (uint8_t)(PORTB | 0x3f);
    PORTD = (uint8_t)((PORTD & 0x03) | (4u << row));
    PORTB = (uint8_t)((PORTB & 0xc0) | anchor_columns[row]);
    row = (uint8_t)(row == 5 ? 0 : row + 1);
}

ISR(USART_RX_vect) {
    anchor_last = UDR0;
}

void setup() {
    PORTB = (uint8_t)(PORTB | 0x3f);
    DDRB = (uint8_t)(DDRB | 0x3f);
    DDRD = (uint8_t)(DDRD | 0xfc);
    cli();
    TCCR1A = 0;
    TCCR1B = (uint8_t)(1 << WGM12);
    TCNT1 = 0;
    OCR1A = 2665;
    TIMSK1 = (uint8_t)(1 << OCIE1A);
    TCCR1B = (uint8_t)((1 << WGM12) | (1 << CS10));
    UCSR0A = (uint8_t)(1 << U2X0);
    UBRR0 = 16;
    UCSR0C = (uint8_t)((1 << UCSZ01) | (1 << UCSZ00));
    UCSR0B = (uint8_t)((1 << RXEN0) | (1 << RXCIE0));
    sei();
}

void loop() {}
