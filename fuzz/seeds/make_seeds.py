#!/usr/bin/env python3
"""Writes the fuzz targets' starting inputs: small files of the kinds each
target reads, so that fuzzing starts inside the readers' main paths.

  midi/    Standard MIDI Files (the reader)
  import/  one transpose byte, then a MIDI file (the track import)
  wave/    eight settings bytes, then a short 8-bit mono wave (the analysis)

Run from anywhere; it rewrites the folders beside this script."""
import math
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append((n & 0x7F) | 0x80)
        n >>= 7
    return bytes(reversed(out))


def track(events):
    body = b''.join(vlq(delta) + event for delta, event in events) + b'\x00\xff\x2f\x00'
    return b'MTrk' + struct.pack('>I', len(body)) + body


def smf(fmt, division, tracks):
    return b'MThd' + struct.pack('>IHHH', 6, fmt, len(tracks), division) + b''.join(tracks)


tempo = (0, b'\xff\x51\x03\x07\xa1\x20')
meter = (0, b'\xff\x58\x04\x03\x02\x18\x08')
key = (0, b'\xff\x59\x02\xfe\x00')
name = (0, b'\xff\x03\x04Tar1')

midi = {
    # running status, a note-off as a note-on of velocity 0, a rest
    'melody_format0': smf(0, 480, [track([
        tempo, meter, key, name,
        (0, b'\x90\x43\x50'), (480, b'\x43\x00'), (0, b'\x45\x50'), (240, b'\x45\x00'),
        (0, b'\x47\x50'), (240, b'\x80\x47\x40'), (120, b'\x90\x48\x60'), (720, b'\x80\x48\x00')])]),
    # a conductor track with tempo and meter changes, a melody under a pitch
    # bend, a second channel with a chord, a system-exclusive message and a rest
    'three_tracks_format1': smf(1, 960, [
        track([tempo, meter, (1920, b'\xff\x51\x03\x09\x27\xc0'), (0, b'\xff\x58\x04\x06\x03\x18\x08')]),
        track([name, (0, b'\xc0\x49'), (0, b'\xe0\x00\x30'), (0, b'\x90\x3e\x64'), (960, b'\x80\x3e\x00'),
               (0, b'\xe0\x00\x40'), (480, b'\x90\x40\x64'), (160, b'\x80\x40\x00'), (0, b'\x90\x41\x64'),
               (160, b'\x80\x41\x00'), (0, b'\x90\x43\x64'), (160, b'\x80\x43\x00')]),
        track([(0, b'\x91\x30\x50'), (0, b'\x91\x37\x50'), (1920, b'\x81\x30\x00'), (0, b'\x81\x37\x00'),
               (960, b'\xf0\x05\x7e\x7f\x09\x01\xf7'), (0, b'\x91\x32\x50'), (3840, b'\x81\x32\x00')])]),
    # a time-code division: 25 frames of 40 ticks
    'smpte_division': smf(0, (0x100 - 25) << 8 | 40, [track([
        (0, b'\xff\x01\x05hello'), (0, b'\x90\x3c\x40'), (1000, b'\x80\x3c\x00'), (0, b'\xb0\x07\x64'),
        (0, b'\x90\x3d\x40'), (500, b'\x3d\x00')])]),
}


def wave(frequencies, rate=11025, seconds_each=0.04):
    samples = bytearray()
    for f in frequencies:
        for i in range(int(rate * seconds_each)):
            samples.append(128 + int(90 * math.sin(2 * math.pi * f * i / rate)) if f else 128)
    fmt = struct.pack('<HHIIHH', 1, 1, rate, rate, 1, 8)
    body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(samples)) + samples
    return b'RIFF' + struct.pack('<I', len(body)) + body


waves = {
    # settings bytes: method, note choice, cut-off, combo, minimum duration,
    # flags, selection left and width (see the wave target)
    'two_notes': bytes([0, 0, 1, 3, 4, 1, 0, 0]) + wave([392.0, 0, 440.0]),
    'quarter_tone_run': bytes([1, 1, 0, 5, 2, 0, 0, 0]) + wave([293.66, 302.27, 311.13, 320.24]),
}


def write(folder, files):
    path = os.path.join(here, folder)
    os.makedirs(path, exist_ok=True)
    for old in os.listdir(path):
        os.remove(os.path.join(path, old))
    for stem, data in files.items():
        with open(os.path.join(path, stem), 'wb') as f:
            f.write(data)


write('midi', {stem + '.mid': data for stem, data in midi.items()})
write('import', {stem: b'\x0c' + data for stem, data in midi.items()})
write('wave', waves)
