// QuickTime's base image decompressor, as the in-process QuickTime provides it. A
// decompressor component opens it as its delegate and sets itself as its target;
// the calls the component hands over reach it here. It drives the target's band
// cycle the way the Image Compression Manager does: Preflight and Initialize when
// a sequence starts, then per frame BeginBand, DrawBand and EndBand. On QuickTime
// 7 and later, when the target can run bands asynchronously and on several
// buffers, DrawBand runs through the work function: on worker threads, several
// frames at once, for frames queued with a completion procedure, and on the
// caller's thread for a frame the caller waits for. BeginBand and EndBand of one
// instance always run one at a time.
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/quicktime/standin_internal.h"

namespace nacre::qt {
namespace {

constexpr int kMaxBandsInFlight = 8;
constexpr uint32_t kQuickTime7 = 0x07000000;
std::atomic<bool> gBandRecordsCleared{true};

class WorkerPool {
public:
    explicit WorkerPool(unsigned count)
    {
        for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { Run(); });
    }
    ~WorkerPool()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }
    void Submit(std::function<void()> job)
    {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

private:
    void Run()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (queue_.empty()) return;
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// One band in flight: the record the target works on and what to do when it is done.
struct BandJob {
    ComponentMPWorkFunctionHeaderRecord header;  // first, so that the work function finds the job
    ImageSubCodecDecompressRecord drp;
    std::unique_ptr<uint64_t[]> userRecord;  // the target's band record, zero-filled when made
    ICMCompletionProcRecord completion;
    bool inUse;
};

struct BaseGlobals {
    ComponentInstance self = nullptr;
    ComponentInstance target = nullptr;
    bool initialized = false;
    ImageSubCodecDecompressCapabilities caps{};
    ImageCodecMPDrawBandUPP drawProc = nullptr;
    void* drawRefCon = nullptr;
    ComponentMPWorkFunctionUPP workFunction = nullptr;
    void* workRefCon = nullptr;

    std::mutex bandMutex;  // BeginBand and EndBand of the target, one at a time
    std::mutex jobMutex;
    std::condition_variable jobReleased;
    std::vector<std::unique_ptr<BandJob>> jobs;
    int inFlight = 0;
};

// QuickTime's worker threads, shared by every instance and kept for the process.
WorkerPool& Workers()
{
    static WorkerPool* pool = new WorkerPool(std::clamp(std::thread::hardware_concurrency(), 2u, 8u));
    return *pool;
}

uint32_t QuickTimeVersion()
{
    int32_t version = 0;
    return Gestalt(gestaltQuickTime, &version) == noErr ? uint32_t(version) : 0;
}

NACRE_MIXED_MODE_CALL ComponentResult CallDrawProc(ImageCodecMPDrawBandUPP proc, void* refCon,
                                                   ImageSubCodecDecompressRecord* drp)
{
    return proc(refCon, drp);
}

// The work function handed to targets: draws the band whose job holds the header.
ComponentResult BaseWorkFunction(void* globalRefCon, ComponentMPWorkFunctionHeaderRecord* header)
{
    auto* g = static_cast<BaseGlobals*>(globalRefCon);
    auto* job = reinterpret_cast<BandJob*>(header);
    if (!g || !job || !g->drawProc) return paramErr;
    return CallDrawProc(g->drawProc, g->drawRefCon, &job->drp);
}

BandJob* AcquireJob(BaseGlobals* g)
{
    std::unique_lock lock(g->jobMutex);
    g->jobReleased.wait(lock, [g] { return g->inFlight < kMaxBandsInFlight; });
    ++g->inFlight;
    for (auto& job : g->jobs) {
        if (!job->inUse) {
            job->inUse = true;
            return job.get();
        }
    }
    auto job = std::make_unique<BandJob>();
    const size_t words = (size_t(std::max(g->caps.decompressRecordSize, 0)) + 7) / 8;
    job->userRecord = std::make_unique<uint64_t[]>(std::max<size_t>(words, 1));  // zero-filled
    job->header = {sizeof(ComponentMPWorkFunctionHeaderRecord), sizeof(BandJob), 0, 1, 0, 0};
    job->inUse = true;
    g->jobs.push_back(std::move(job));
    return g->jobs.back().get();
}

// The job's last touch of the instance: once inFlight drops, a Flush may return
// and the instance close, so the notification happens under the lock.
void ReleaseJob(BaseGlobals* g, BandJob* job)
{
    std::lock_guard lock(g->jobMutex);
    job->inUse = false;
    --g->inFlight;
    g->jobReleased.notify_all();
}

ComponentResult EndBand(BaseGlobals* g, BandJob* job, OSErr result)
{
    std::lock_guard lock(g->bandMutex);
    return ImageCodecEndBand(g->target, &job->drp, result, 0);
}

// EndBand, completion, and the job back to the pool.
void FinishBand(BaseGlobals* g, BandJob* job, OSErr result)
{
    EndBand(g, job, result);
    if (job->completion.completionProc) job->completion.completionProc(result, 0, job->completion.completionRefCon);
    ReleaseJob(g, job);
}

ComponentResult PreDecompress(BaseGlobals* g, CodecDecompressParams* params)
{
    if (!g->target || !params) return paramErr;
    if (ComponentResult r = ImageCodecPreflight(g->target, params); r != noErr) return r;
    if (g->initialized) return noErr;
    ImageSubCodecDecompressCapabilities cap{};
    if (ComponentResult r = ImageCodecInitialize(g->target, &cap); r != noErr) return r;
    g->caps = cap;
    g->initialized = true;
    if (QuickTimeVersion() >= kQuickTime7 && cap.canAsync && cap.subCodecIsMultiBufferAware) {
        ComponentMPWorkFunctionUPP work = nullptr;
        void* refCon = nullptr;
        if (ComponentGetMPWorkFunction(g->target, &work, &refCon) == noErr && work) {
            g->workFunction = work;
            g->workRefCon = refCon;
        }
    }
    return noErr;
}

ComponentResult BandDecompress(BaseGlobals* g, CodecDecompressParams* params)
{
    if (!g->initialized || !params) return paramErr;
    BandJob* job = AcquireJob(g);
    job->completion = params->completionProcRecord;
    job->drp.baseAddr = params->dstPixMap.baseAddr;
    job->drp.rowBytes = params->dstPixMap.rowBytes;
    job->drp.codecData = params->data;
    job->drp.dataProcRecord = params->dataProcRecord;
    job->drp.userDecompressRecord = job->userRecord.get();
    if (!gBandRecordsCleared)
        std::memset(job->userRecord.get(), kUnclearedRecordByte, size_t(std::max(g->caps.decompressRecordSize, 0)));
    job->drp.frameType = 0;

    ComponentResult result;
    {
        std::lock_guard lock(g->bandMutex);
        result = ImageCodecBeginBand(g->target, params, &job->drp, 0);
    }
    if (result != noErr) {
        FinishBand(g, job, OSErr(result));
        return result;
    }
    if (!g->workFunction) {
        result = ImageCodecDrawBand(g->target, &job->drp);
        FinishBand(g, job, OSErr(result));
        return result;
    }
    auto draw = [g, job] {
        const ComponentResult r = g->workFunction(g->workRefCon, &job->header);
        FinishBand(g, job, OSErr(r));
        return r;
    };
    // A queued frame is drawn on a worker thread; a frame the caller waits for is
    // drawn through the same work function on the caller's thread.
    if (job->completion.completionProc) {
        Workers().Submit(draw);
        return noErr;
    }
    return draw();
}

ComponentResult Flush(BaseGlobals* g)
{
    std::unique_lock lock(g->jobMutex);
    g->jobReleased.wait(lock, [g] { return g->inFlight == 0; });
    return noErr;
}

ComponentResult CanDo(int16_t selector)
{
    switch (selector) {
    case kComponentOpenSelect:
    case kComponentCloseSelect:
    case kComponentCanDoSelect:
    case kComponentVersionSelect:
    case kComponentTargetSelect:
    case kImageCodecPreDecompressSelect:
    case kImageCodecBandDecompressSelect:
    case kImageCodecFlushSelect:
    case kImageCodecGetBaseMPWorkFunctionSelect: return 1;
    default: return 0;
    }
}

ComponentResult BaseEntry(ComponentParameters* params, Handle storage)
{
    if (!params) return paramErr;
    auto* g = reinterpret_cast<BaseGlobals*>(storage);
    const RefCon* a = internal::ParamSlots(params);
    const int n = internal::ParamCount(params);
    auto needs = [&](int count) { return n >= count && (g || params->what == kComponentOpenSelect); };

    switch (params->what) {
    case kComponentOpenSelect: {
        if (n < 1) return paramErr;
        auto* fresh = new BaseGlobals;
        fresh->self = reinterpret_cast<ComponentInstance>(a[0]);
        SetComponentInstanceStorage(fresh->self, reinterpret_cast<Handle>(fresh));
        return noErr;
    }
    case kComponentCloseSelect:
        if (g) {
            Flush(g);
            delete g;
        }
        return noErr;
    case kComponentCanDoSelect: return n >= 1 ? CanDo(int16_t(a[0])) : paramErr;
    case kComponentVersionSelect: return 0x00070000;
    case kComponentTargetSelect:
        if (!needs(1)) return paramErr;
        g->target = reinterpret_cast<ComponentInstance>(a[0]);
        return noErr;
    case kImageCodecPreDecompressSelect:
        return needs(1) ? PreDecompress(g, reinterpret_cast<CodecDecompressParams*>(a[0])) : paramErr;
    case kImageCodecBandDecompressSelect:
        return needs(1) ? BandDecompress(g, reinterpret_cast<CodecDecompressParams*>(a[0])) : paramErr;
    case kImageCodecFlushSelect: return needs(0) ? Flush(g) : paramErr;
    case kImageCodecGetBaseMPWorkFunctionSelect: {
        if (!needs(4)) return paramErr;
        auto* workFunction = reinterpret_cast<ComponentMPWorkFunctionUPP*>(a[0]);
        auto* refCon = reinterpret_cast<void**>(a[1]);
        if (!workFunction || !refCon) return paramErr;
        g->drawProc = reinterpret_cast<ImageCodecMPDrawBandUPP>(a[2]);
        g->drawRefCon = reinterpret_cast<void*>(a[3]);
        *workFunction = BaseWorkFunction;
        *refCon = g;
        return noErr;
    }
    default: return badComponentSelector;
    }
}

std::atomic<bool> gBaseAvailable{true};

}  // namespace

namespace internal {

void RegisterBaseDecompressor()
{
    static const Component base = [] {
        ComponentDetails d;
        d.description = {decompressorComponentType, baseDecompressorSubType, NACRE_FOUR_CC('N', 'q', 't', 's'), 0, 0};
        d.name = "Base image decompressor";
        d.version = 0x00070000;
        return RegisterBuiltInComponent(d, BaseEntry);
    }();
    (void)base;
}

bool BaseDecompressorAvailable() { return gBaseAvailable.load(); }

}  // namespace internal

void SetBaseDecompressorAvailable(bool available) { gBaseAvailable = available; }
void SetBandRecordsCleared(bool cleared) { gBandRecordsCleared = cleared; }

}  // namespace nacre::qt
