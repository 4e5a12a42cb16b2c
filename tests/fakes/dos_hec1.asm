; A DOS stand-in for HEC-1, assembled with "nasm -f bin" into an MZ executable (a .COM file
; would have no header, and the header is how the program is told apart from Windows and Linux
; ones). It reads INPUT=, OUTPUT= and DSS= from its command tail, copies the deck into the
; output followed by the normal end line, writes a DSS file and leaves a TAPE21 scratch file.
; A deck whose first line begins with "HANG" makes it loop for ever (a run to be stopped); one
; beginning with "FAIL" (or "ID  FAIL") gets an output without the end line and exit status 3.
; A missing or unreadable input ends it with exit status 2 and no output.

BUFSIZE equ 4096

section header start=0
    db 'MZ'
    dw (64 + image_size) % 512          ; bytes in the last page
    dw (64 + image_size + 511) / 512    ; pages in the file
    dw 0                                ; relocations
    dw 4                                ; header size in paragraphs
    dw 0x1000                           ; paragraphs needed beyond the image: one 64 KiB segment
    dw 0xFFFF
    dw 0                                ; SS, relative to the image
    dw 0xFFFE                           ; SP
    dw 0                                ; checksum
    dw start                            ; IP
    dw 0                                ; CS, relative to the image
    dw 0x40                             ; relocation table
    dw 0                                ; overlay
    times 0x3C - ($ - $$) db 0
    dd 0                                ; no Windows header follows

section image start=64 vstart=0
start:
    ; ES points at the PSP: copy the command tail (length at 80h, text from 81h) into our
    ; segment, then address everything through DS = ES = CS.
    mov ax, cs
    mov ds, ax
    xor cx, cx
    mov cl, [es:0x80]
    mov si, 0x81
    mov di, tail
.copy:
    jcxz .copied
    mov al, [es:si]
    mov [di], al
    inc si
    inc di
    dec cx
    jmp .copy
.copied:
    mov byte [di], 0
    mov es, ax

    mov si, key_input
    mov di, inname
    call find_value
    jc no_input
    mov si, key_output
    mov di, outname
    call find_value
    jc no_input
    mov si, key_dss
    mov di, dssname
    call find_value             ; optional: dssname stays empty when absent

    mov ax, 0x3D00              ; open the deck for reading
    mov dx, inname
    int 0x21
    jc no_input
    mov [hin], ax
    call read_chunk
    jc no_input
    cmp word [count], 4
    jb .plain
    cmp word [buf], 'HA'
    jne .not_hang
    cmp word [buf + 2], 'NG'
    jne .not_hang
.hang:
    jmp .hang
.not_hang:
    cmp word [buf], 'FA'
    jne .id_fail
    cmp word [buf + 2], 'IL'
    jne .plain
    mov byte [status], 3
    jmp .plain
.id_fail:                       ; "ID  FAIL": a deck the checker passes that still fails
    cmp word [count], 8
    jb .plain
    cmp word [buf], 'ID'
    jne .plain
    cmp word [buf + 2], '  '
    jne .plain
    cmp word [buf + 4], 'FA'
    jne .plain
    cmp word [buf + 6], 'IL'
    jne .plain
    mov byte [status], 3
.plain:
    mov ah, 0x3C                ; create the output
    xor cx, cx
    mov dx, outname
    int 0x21
    jc write_failed
    mov [hout], ax
.copy_deck:
    mov cx, [count]
    jcxz .deck_done
    mov ah, 0x40
    mov bx, [hout]
    mov dx, buf
    int 0x21
    jc write_failed
    call read_chunk
    jc write_failed
    jmp .copy_deck
.deck_done:
    cmp byte [status], 0
    jne .no_end_line
    mov ah, 0x40
    mov bx, [hout]
    mov cx, end_line_size
    mov dx, end_line
    int 0x21
    jc write_failed
.no_end_line:
    mov ah, 0x3E
    mov bx, [hout]
    int 0x21
    mov ah, 0x3E
    mov bx, [hin]
    int 0x21

    mov dx, tape21
    mov si, scratch
    mov cx, scratch_size
    call write_file
    jc write_failed
    cmp byte [dssname], 0
    je .report
    mov dx, dssname
    mov si, dss_text
    mov cx, dss_text_size
    call write_file
    jc write_failed
.report:
    mov ah, 0x09                ; a line on the console, to show that it can be captured
    mov dx, done_msg
    int 0x21
    mov ah, 0x4C
    mov al, [status]
    int 0x21

no_input:
    mov ah, 0x09
    mov dx, no_input_msg
    int 0x21
    mov ax, 0x4C02
    int 0x21

write_failed:
    mov ax, 0x4C04
    int 0x21

; Reads up to BUFSIZE bytes of the deck into buf; count holds how many. CF on error.
read_chunk:
    mov ah, 0x3F
    mov bx, [hin]
    mov cx, BUFSIZE
    mov dx, buf
    int 0x21
    jc .done
    mov [count], ax
.done:
    ret

; Creates the file named at DX and writes CX bytes from SI into it. CF on error.
write_file:
    push cx
    mov ah, 0x3C
    xor cx, cx
    int 0x21
    pop cx
    jc .done
    mov bx, ax
    mov dx, si
    mov ah, 0x40
    int 0x21
    pushf
    mov ah, 0x3E
    int 0x21
    popf
.done:
    ret

; Finds the word starting with the key at SI (upper case, ends in '=') in the command tail and
; copies what follows it, up to a blank or the end, to DI as a NUL-terminated name. Letters of
; the tail compare without regard to case. CF when the key is not there.
find_value:
    mov bx, tail
.word_start:
    mov al, [bx]
    cmp al, ' '
    je .skip
    cmp al, 9
    je .skip
    cmp al, 13
    je .missing
    or al, al
    jz .missing
    push si
    push bx
.compare:
    mov ah, [si]
    or ah, ah
    jz .matched
    mov al, [bx]
    cmp al, 'a'
    jb .cased
    cmp al, 'z'
    ja .cased
    sub al, 32
.cased:
    cmp al, ah
    jne .differs
    inc si
    inc bx
    jmp .compare
.matched:
    add sp, 4                   ; bx now points at the value
.value:
    mov al, [bx]
    cmp al, ' '
    jbe .value_end
    mov [di], al
    inc di
    inc bx
    jmp .value
.value_end:
    mov byte [di], 0
    clc
    ret
.differs:
    pop bx
    pop si
.next_blank:                    ; to the end of this word
    mov al, [bx]
    cmp al, ' '
    jbe .word_start
    inc bx
    jmp .next_blank
.skip:
    inc bx
    jmp .word_start
.missing:
    stc
    ret

key_input:      db 'INPUT=', 0
key_output:     db 'OUTPUT=', 0
key_dss:        db 'DSS=', 0
tape21:         db 'TAPE21', 0
end_line:       db 13, 10, ' *** NORMAL END OF HEC-1 ***', 13, 10
end_line_size   equ $ - end_line
scratch:        db 'scratch', 13, 10
scratch_size    equ $ - scratch
dss_text:       db 'ZDSS fake', 13, 10
dss_text_size   equ $ - dss_text
done_msg:       db 'stand-in HEC-1 done', 13, 10, '$'
no_input_msg:   db 'stand-in HEC-1: no input', 13, 10, '$'
status:         db 0
hin:            dw 0
hout:           dw 0
count:          dw 0
inname:         times 80 db 0
outname:        times 80 db 0
dssname:        times 80 db 0
tail:           times 130 db 0
image_size      equ $ - start

; The deck buffer lies beyond the image, in the memory the header asks for.
buf             equ image_size
