// Texts of the installer's error boxes, and the agreement text's hand-out to RichEdit.
#pragma once

#include <cstddef>
#include <cstdint>

// Codes shown in the "damaged" box.
constexpr int32_t kDamagedCodeMissingSource = -2021;  // a required source file is missing
constexpr int32_t kDamagedCodeNoFiles = -2022;        // the operations found an empty file table

constexpr std::size_t kMessageBytes = 256;

// "[code] This application appears to be damaged. ..." followed by a line feed; the code
// is the low 16 bits of `code` read as a signed number.
void FormatDamagedMessage(char (&out)[kMessageBytes], int32_t code);

// The box shown when QuickTime's components folder cannot be determined (a failed
// version query, or an unreadable system directory), with the failing result.
void FormatComponentsFolderMessage(char (&out)[kMessageBytes], int32_t code);

// The box shown when an installed file cannot be deleted: the file and the system's text.
// Cut to fit `size`.
void FormatDeleteFailureMessage(char* out, std::size_t size, const char* path, const char* systemText);

// The agreement file is read whole into one block with three spare bytes. Returns the
// block's size for a file of `fileSize` bytes, or 0 when the file is empty or larger
// than kAgreementBytesMax, in which case the agreement box stays empty.
constexpr uint64_t kAgreementBytesMax = 4u << 20;
uint32_t AgreementBlockBytes(uint64_t fileSize);

// What is left of the agreement text: it ends at the file's first zero byte.
struct AgreementText {
  const char* next;
  std::size_t remaining;
};

// `block` holds the bytes read, zero-terminated.
AgreementText StartAgreementText(const char* block);

// Hands RichEdit up to `wanted` bytes of the text; returns the number given, 0 at the end.
uint32_t HandOutAgreementText(AgreementText* text, unsigned char* buffer, int32_t wanted);
