// A 32-bit Windows host may call the module with its stack aligned to 4 bytes only. The process routines
// (and the mappers behind them, whose vector code spills to the stack) are called here through a small
// trampoline that sets the stack pointer to every residue modulo 64 before the call; the output must be the
// same as that of an ordinary call. Only on 32-bit x86, where the calling convention passes every argument
// on the stack.
#include "processor/Stretch.h"
#include "processor/WaveshaperInside.h"
#include "support/ModuleDriver.h"
#include "waveshaper/SampleMapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__i386__)
// cdecl: calls function with the four argument words args[0..3] once the stack pointer, just before the
// call instruction, lies misalignment bytes (0 to 63, a multiple of 4) below a 64-byte boundary, less the 16
// bytes of arguments.
extern "C" void vlCallMisaligned(const void* function, const std::uint32_t* args, std::uint32_t misalignment);
asm(R"(
    .text
    .globl _vlCallMisaligned
_vlCallMisaligned:
    pushl %ebp
    movl %esp, %ebp
    pushl %esi
    movl 8(%ebp), %eax
    movl 12(%ebp), %esi
    movl 16(%ebp), %ecx
    andl $-64, %esp
    subl %ecx, %esp
    pushl 12(%esi)
    pushl 8(%esi)
    pushl 4(%esi)
    pushl (%esi)
    call *%eax
    leal -4(%ebp), %esp
    popl %esi
    popl %ebp
    ret
)");
#endif

namespace vl {
namespace {

#if defined(__i386__)
std::uint32_t word(const void* pointer) {
    return std::uint32_t(reinterpret_cast<std::uintptr_t>(pointer));
}

// Samples of every kind: within the curve (some blended, some on entries), beyond both clamps, not numbers.
std::vector<float> mixedSamples() {
    std::vector<float> samples;
    for (int j = 0; j < 37; ++j)
        samples.push_back(float(std::sin(0.7 * j) * (j % 3 == 0 ? 3.0 : 0.55)));
    samples[4] = std::numeric_limits<float>::quiet_NaN();
    samples[9] = -std::numeric_limits<float>::infinity();
    samples[20] = 0.0f;
    return samples;
}
#endif

TEST(MisalignedStack, BothRoutinesAndEveryMapperGiveTheSameOutputOnAnyStackAlignment) {
#if !defined(__i386__)
    GTEST_SKIP() << "the trampoline is written for 32-bit x86";
#else
    const std::vector<float> samples = mixedSamples();
    for (PlugState input : {VL_PLUG_STREAMING, VL_PLUG_STEADY}) {
        SCOPED_TRACE(input == VL_PLUG_STREAMING ? "continuous" : "countdown");
        test::ModuleDriver host;
        const test::ProcessorDriver shaper = test::openedOnTheDefaultCurve(host, input);
        test::Stretch expected(samples);
        shaper.setBuffers(expected.input.data(), expected.output.data());
        shaper.process(expected.offset, expected.count);
        // Continuous: every mapper's routine, the record's among them.
        std::vector<ProcessRoutineEntry> routines{shaper.routine()};
        for (int which = 0; input == VL_PLUG_STREAMING && which < sampleMapperCount; ++which)
            if (const ProcessRoutineEntry routine = sampleMapper(which).process) routines.push_back(routine);
        for (const ProcessRoutineEntry routine : routines) {
            for (std::uint32_t misalignment = 0; misalignment < 64; misalignment += 4) {
                SCOPED_TRACE(testing::Message() << "stack " << misalignment << " bytes off");
                test::Stretch stretch(samples);
                shaper.setBuffers(stretch.input.data(), stretch.output.data());
                const std::uint32_t args[4] = {word(shaper.object()), std::uint32_t(stretch.offset),
                                               std::uint32_t(stretch.count), 0};
                vlCallMisaligned(reinterpret_cast<const void*>(routine), args, misalignment);
                EXPECT_EQ(std::memcmp(stretch.output.data(), expected.output.data(),
                                      sizeof(float) * samples.size()),
                          0);
            }
        }
    }
    std::vector<float> table(514);
    for (std::size_t n = 0; n < table.size(); ++n)
        table[n] = std::tanh(float(n) / 128.0f - 2.0f);
    for (int which = 0; which < sampleMapperCount; ++which) {
        const SampleMapperChoice mapper = sampleMapper(which);
        if (!mapper.map) continue;
        SCOPED_TRACE(mapper.name);
        std::vector<float> expected(samples.size()), output(samples.size());
        mapper.map(samples.data(), expected.data(), std::int32_t(samples.size()), table.data());
        for (std::uint32_t misalignment = 0; misalignment < 64; misalignment += 4) {
            SCOPED_TRACE(testing::Message() << "stack " << misalignment << " bytes off");
            std::fill(output.begin(), output.end(), 0.0f);
            const std::uint32_t args[4] = {word(samples.data()), word(output.data()),
                                           std::uint32_t(samples.size()), word(table.data())};
            vlCallMisaligned(reinterpret_cast<const void*>(mapper.map), args, misalignment);
            EXPECT_EQ(std::memcmp(output.data(), expected.data(), sizeof(float) * samples.size()), 0);
        }
    }
#endif
}

} // namespace
} // namespace vl
