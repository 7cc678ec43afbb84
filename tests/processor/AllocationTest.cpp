#include "ReactorFixture.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

using namespace dorva;

// The audio callback must not allocate or lock. This test binary replaces the global
// allocation functions and pthread_mutex_lock with counting versions; the counters only
// count on a thread that has asked for it, while it processes blocks.

extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void __libc_free (void*);

namespace
{
    thread_local bool counting = false;
    thread_local long allocations = 0;
    thread_local long locks = 0;

    void noteAllocation() noexcept
    {
        if (counting)
            ++allocations;
    }

    using MutexLock = int (*) (pthread_mutex_t*);

    MutexLock realMutexLock() noexcept
    {
        static const auto real = reinterpret_cast<MutexLock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        return real;
    }

    class Counting
    {
    public:
        Counting()
        {
            allocations = 0;
            locks = 0;
            counting = true;
        }

        ~Counting() { counting = false; }

        Counting (const Counting&) = delete;
        Counting& operator= (const Counting&) = delete;
    };
}

extern "C" void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

extern "C" void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* pointer, std::size_t size)
{
    noteAllocation();
    return __libc_realloc (pointer, size);
}

extern "C" void free (void* pointer)
{
    __libc_free (pointer);
}

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (counting)
        ++locks;
    return realMutexLock() (mutex);
}

void* operator new (std::size_t size)
{
    noteAllocation();
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    return operator new (size);
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new (size, tag);
}

// The sized forms are declared here where the compiler does not declare them itself.
#if ! defined(__cpp_sized_deallocation)
void operator delete (void* pointer, std::size_t) noexcept;
void operator delete[] (void* pointer, std::size_t) noexcept;
#endif

void operator delete (void* pointer) noexcept { __libc_free (pointer); }
void operator delete[] (void* pointer) noexcept { __libc_free (pointer); }
void operator delete (void* pointer, std::size_t) noexcept { __libc_free (pointer); }
void operator delete[] (void* pointer, std::size_t) noexcept { __libc_free (pointer); }
void operator delete (void* pointer, const std::nothrow_t&) noexcept { __libc_free (pointer); }
void operator delete[] (void* pointer, const std::nothrow_t&) noexcept { __libc_free (pointer); }

TEST (AllocationHooks, SeeAnAllocationAndALock)
{
    long seenAllocations = 0;
    long seenLocks = 0;
    {
        Counting counter;
        // Held in a volatile pointer, so that the compiler may not leave out the pair.
        int* volatile p = new int (3);
        delete p;
        pthread_mutex_t mutex;
        pthread_mutex_init (&mutex, nullptr);
        pthread_mutex_lock (&mutex);
        pthread_mutex_unlock (&mutex);
        pthread_mutex_destroy (&mutex);
        seenAllocations = allocations;
        seenLocks = locks;
    }
    EXPECT_GE (seenAllocations, 1);
    EXPECT_GE (seenLocks, 1);
}

TEST_F (ReactorFixture, TheAudioCallbackNeitherAllocatesNorLocks)
{
    // Everything the callback may be handed is built before counting starts.
    constexpr int blocks = 400;
    std::vector<juce::MidiBuffer> midiBlocks (blocks);
    juce::Random random (42);

    for (int b = 0; b < blocks; ++b)
    {
        auto& m = midiBlocks[static_cast<std::size_t> (b)];
        const int note = 36 + random.nextInt (48);
        m.addEvent (noteOn (note, 1 + random.nextInt (127)), random.nextInt (defaultBlock));
        m.addEvent (juce::MidiMessage::pitchWheel (1, random.nextInt (16384)), random.nextInt (defaultBlock));
        m.addEvent (juce::MidiMessage::controllerEvent (1, 1, random.nextInt (128)), random.nextInt (defaultBlock));
        if (b % 3 == 0)
            m.addEvent (noteOff (note), random.nextInt (defaultBlock));
        if (b % 50 == 0)
            m.addEvent (juce::MidiMessage::allNotesOff (1), random.nextInt (defaultBlock));
    }

    buffer.setSize (2, defaultBlock);
    long seenAllocations = 0;
    long seenLocks = 0;

    for (auto& m : midiBlocks)
    {
        // A host or the editor moves a knob between blocks, on its own terms.
        reactor.parameter (knob::cutoff).setValueNotifyingHost (random.nextFloat());

        Counting counter;
        reactor.processBlock (buffer, m);
        seenAllocations += allocations;
        seenLocks += locks;
    }

    EXPECT_EQ (seenAllocations, 0);
    EXPECT_EQ (seenLocks, 0);
}

TEST_F (ReactorFixture, TheAudioCallbackNeitherAllocatesNorLocksWhileNotesAreQueued)
{
    // The standalone program's computer keyboard queues notes on the message thread while the
    // audio thread takes them at each block's start.
    std::atomic<bool> playing { true };
    std::atomic<long> queued { 0 };
    std::thread keyboard ([&]
    {
        for (int k = 0; playing.load(); ++k)
        {
            if (reactor.queueNote (48 + k % 24, k % 2 == 0 ? 1 + k % 127 : 0))
                queued.fetch_add (1);

            std::this_thread::yield();
        }
    });

    juce::MidiBuffer empty;
    buffer.setSize (2, defaultBlock);
    long seenAllocations = 0;
    long seenLocks = 0;

    for (int b = 0; b < 400 || queued.load() < 1000; ++b)
    {
        Counting counter;
        reactor.processBlock (buffer, empty);
        seenAllocations += allocations;
        seenLocks += locks;
    }

    playing.store (false);
    keyboard.join();

    EXPECT_GE (queued.load(), 1000);
    EXPECT_EQ (seenAllocations, 0);
    EXPECT_EQ (seenLocks, 0);
}
