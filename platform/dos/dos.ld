/* Memory layout of the DOS programs: code in the PSP's segment from offset 100h, as DOS loads a
   .COM file, and data, .bss and stack in a segment of their own right after the code, so each
   part may use up to 64 KB. The file holds the code and the initialised data, one after the
   other. Relies on start.S for _start, the segment set-up and __stack_size from the link; the
   section .lendable holds what the program may lend to the children it runs. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)

/* Data addresses start above 0, so that no object has the address of a null pointer. */
__data_start = 0x10;

SECTIONS
{
  .text 0x100 : { KEEP(*(.text.start)) *(.text .text.*) . = ALIGN(16); }
  __code_end = .;
  /* The data segment, in paragraphs from the PSP: data offset __data_start lies at __code_end. */
  __data_paragraph = (__code_end - __data_start) / 16;

  .rodata __data_start : AT(__code_end) { *(.rodata .rodata.*) }
  .init_array : {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    __init_array_end = .;
  }
  .data : { *(.data .data.*) }
  .bss (NOLOAD) : { __bss_start = .; *(.bss .bss.*) *(COMMON) __bss_end = .; }
  .stack (NOLOAD) : { . = ALIGN(16); . += __stack_size; }
  __stack_top = .;
  /* What the program can lend to its children (the menu table) comes last: a smaller block
     leaves it out. */
  .lendable (NOLOAD) : { __lendable_start = .; *(.lendable) }
  __program_end = .;
  /* The memory block the program keeps, in paragraphs from the PSP. */
  __program_paragraphs = __data_paragraph + (__program_end + 15) / 16;
  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}

ASSERT(__code_end <= 0xFFF0, "the code does not fit in one 64 KB segment")
ASSERT(__program_end <= 0xFFF0, "data, .bss, stack and what is lent do not fit in one 64 KB segment")
