// The bindings of the 10-bit 4:2:2 sources' scalar routines (Ycc422Binding): the progressive
// and the interlaced core at 10 bits joined to each destination's writer, and the SSE2
// stage of the whole routine that the 32-bit build's routines into 32 and 'b64a' take.
#pragma once

#include "decoders/common/packed_vector_rows.h"
#include "decoders/common/routine_frame.h"
#include "decoders/ycc422/ycbcr10bv422i_family.h"
#include "decoders/ycc422/ycbcr10bv422p_family.h"
#include "decoders/ycc422/ycc422_writers.h"
#include "decoders/ycc422/ycc422i_core.h"
#include "decoders/ycc422/ycc422p_core.h"

namespace nacre::ycc422 {

template <Source S, Dst D, bool kVector = false>
struct YCbCr10bv422pBinding
    : Ycc422Binding<YCbCr10bv422pTraits<Info(S).alpha>, Ycc422ProgressiveCore, D, kVector> {
    static DecodeStatus RoutineSse2(const RoutineInfo& info, const DecodeCall& c)
    {
        return VectorRowsSse2<YCbCr10bv422pBinding, S, D>(info, c);
    }
};

template <Source S, Dst D, bool kVector = false>
struct YCbCr10bv422iBinding
    : Ycc422Binding<YCbCr10bv422iTraits<Info(S).alpha>, Ycc422InterlacedCore, D, kVector> {
    static DecodeStatus RoutineSse2(const RoutineInfo& info, const DecodeCall& c)
    {
        return VectorRowsSse2<YCbCr10bv422iBinding, S, D>(info, c);
    }
};

}  // namespace nacre::ycc422
