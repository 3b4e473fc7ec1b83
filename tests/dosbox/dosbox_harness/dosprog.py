"""The harness's own tiny DOS programs, written out as 16-bit machine code.

They run at PSP:0100h like any .COM program and need nothing but the BIOS and DOS.
"""
import struct

# Waits for a key (INT 16h AH=00h) and leaves with exit status 0 (INT 21h AH=4Ch).
_WAIT_KEY_AND_EXIT = bytes([
    0x31, 0xC0,              # xor ax, ax
    0xCD, 0x16,              # int 16h
    0xB8, 0x00, 0x4C,        # mov ax, 4C00h
    0xCD, 0x21,              # int 21h
])


def show_screen_program(video_memory):
    """Shows a whole screen (4000 bytes for B800:0000) with the cursor hidden until a key is
    pressed, then sets text mode 3 again (blank screen, cursor back) and exits."""
    if len(video_memory) != 4000:
        raise ValueError("a text screen is 4000 bytes")
    code = bytearray([
        0xFC,                    # cld
        0xBE, 0x00, 0x00,        # mov si, <image>
        0xB8, 0x00, 0xB8,        # mov ax, B800h
        0x8E, 0xC0,              # mov es, ax
        0x31, 0xFF,              # xor di, di
        0xB9, 0xD0, 0x07,        # mov cx, 2000
        0xF3, 0xA5,              # rep movsw
        0xB4, 0x01,              # mov ah, 01h        (cursor shape)
        0xB9, 0x00, 0x20,        # mov cx, 2000h      (no cursor lines)
        0xCD, 0x10,              # int 10h
        0x31, 0xC0,              # xor ax, ax
        0xCD, 0x16,              # int 16h            (wait for a key)
        0xB8, 0x03, 0x00,        # mov ax, 0003h
        0xCD, 0x10,              # int 10h            (text mode 3: clears, cursor back)
        0xB8, 0x00, 0x4C,        # mov ax, 4C00h
        0xCD, 0x21,              # int 21h
    ])
    struct.pack_into("<H", code, 2, 0x100 + len(code))
    return bytes(code) + video_memory


def wait_key_program():
    """Leaves the screen as it is and waits for a key, so that it can be photographed."""
    return _WAIT_KEY_AND_EXIT
