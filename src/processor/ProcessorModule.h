// The base of every audio processor: binds one processor to the host. It fills the record the host holds,
// turns dispatch calls into virtual operations, keeps sample rate, block size, plugs and the current process
// routine, delivers host events and offers typed requests back to the host. It does no audio work itself.
#pragma once

#include "processor/Plug.h"
#include "vl/vl_processor.h"

#include <cstdint>
#include <memory>

namespace vl {

// Two routines are the same when their entries match and, unless the entry is null, the other words too.
bool sameRoutine(const ProcessRoutine& a, const ProcessRoutine& b);

class ProcessorModule {
  public:
    // A routine that a host event of type 21 runs on this processor.
    using ScheduledRoutine = void (*)(ProcessorModule& processor);

    // Fills the record completely; makes no host request.
    ProcessorModule(HostCallback callback, Word hostHandle);
    ProcessorModule(const ProcessorModule&) = delete;
    ProcessorModule& operator=(const ProcessorModule&) = delete;

    // The operations, in the order of their virtual slots. The host never calls them: it calls only the
    // entries in the record, which forward here.
    virtual ~ProcessorModule();
    // [audio thread] after a plug stored a new state reported by the host.
    virtual void onPlugStateChange(Plug& plug);
    // [audio thread] an event from the host's event entry; never null here.
    virtual void handleEvent(const HostEvent& event);
    // [any thread, not overlapping] the host's dispatch; the opcode map of processor_op.
    virtual SignedWord dispatch(std::int32_t opcode, SignedWord index, std::int32_t value, void* ptr,
                                float opt);
    // [dispatch 0] pins to plugs; a derived class prepares first, then calls this.
    virtual void open();
    // [dispatch 1] runs before the object deletes itself.
    virtual void close();
    virtual void spareHook(std::int32_t a, std::int32_t b);
    virtual void setSampleRate(float rate);
    virtual void setBlockSize(std::int32_t size);
    virtual float getSampleRate();
    virtual std::int32_t getBlockSize();
    // [dispatch 6, open] writes the words it knows of pin `index`; false when there is no such pin.
    virtual bool getPinProperties(std::int32_t index, PinProperties* properties);
    virtual bool spareQueryA(std::int32_t a);
    virtual bool spareQueryB(std::int32_t a);
    virtual void onHostOpcode8();
    virtual void onHostOpcode8Index(std::int32_t index);
    virtual void onEventType2(Word stamp, std::int32_t intValue, std::uint32_t extraLow16);
    virtual void onHostOpcode12(std::int32_t value, std::int32_t index, void* ptr);

    ProcessorHostRecord* hostRecord() { return &record; }

    // Calls the host with this processor's record; 0 without calling when there is no callback.
    SignedWord callHost(std::int32_t opcode, SignedWord index = 0, std::int32_t value = 0,
                        void* ptr = nullptr, float opt = 0.0f);
    // Request 3: the host's current sample clock.
    SignedWord getSampleClock();
    // Clears all eight words, then asks getPinProperties.
    bool readPinProperties(std::int32_t index, PinProperties* properties);
    // The plug at a position below plugCount(); no range check.
    Plug& getPlug(std::int32_t position) { return plugs[position]; }
    std::int32_t plugCount() const { return plugTotal; }
    // The state of the plug at `position`; steady when the host counted fewer plugs.
    std::int32_t plugState(std::int32_t position) const;
    // Reads the sample clock (request 3), then reports `state` for the plug at `position` stamped with it
    // (request 0); the report only when the host counted that plug.
    void sendPlugState(std::int32_t position, std::int32_t state);
    // Switches the current routine; request 22 only when it really changes.
    void setProcessRoutine(const ProcessRoutine& newRoutine);
    ProcessRoutine getProcessRoutine() const { return routine; }
    // Request 19 with an event built here; returns the host's answer.
    SignedWord addEvent(Word stamp, Word type, SignedWord intValue, Word extraValue, Word pointerValue);
    // Asks the host to run `call` on this processor when the event stamped `stamp` comes due.
    SignedWord scheduleCall(Word stamp, ScheduledRoutine call);

    // The routine a processor starts with: does nothing.
    static void VL_CDECL doNothing(void* object, std::int32_t offset, std::int32_t count);

  private:
    void deliverPlugState(Word position, std::int32_t state);
    void runScheduledCall(Word address);
    SignedWord answerRoutineRequest();

    HostCallback hostCallback;
    ProcessorHostRecord record;
    float sampleRate;
    std::int32_t blockSize;
    std::unique_ptr<Plug[]> plugs;
    ProcessRoutine routine;

    std::int32_t plugTotal = 0;
    // Type-21 events name a routine by address: only routines this processor scheduled itself are run,
    // so an event cannot make the module jump to an address the host chose.
    static constexpr int maxScheduledRoutines = 8;
    ScheduledRoutine scheduled[maxScheduledRoutines] = {};
};

} // namespace vl
