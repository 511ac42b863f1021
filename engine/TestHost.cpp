#include "engine/TestHost.h"

#include <unistd.h>

#include <atomic>
#include <random>
#include <string>
#include <system_error>

namespace engine {
namespace {

std::filesystem::path MakeTemporaryFolder() {
    static std::atomic<unsigned> sCounter{0};
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path folder =
            base / ("engine-test-" + std::to_string(::getpid()) + "-" + std::to_string(sCounter++) + "-" +
                    std::to_string(random()));
        std::error_code code;
        if (std::filesystem::create_directory(folder, code)) {
            return folder;
        }
    }
    throw std::filesystem::filesystem_error("cannot make a temporary data folder", base,
                                            std::make_error_code(std::errc::file_exists));
}

} // namespace

TestHost::TestHost()
    : TestHost(EngineConfig{}) {}

TestHost::TestHost(EngineConfig config)
    : mConfig(std::move(config))
    , mClock(std::make_shared<ManualClock>()) {
    if (mConfig.dataDirectory.empty()) {
        mConfig.dataDirectory = MakeTemporaryFolder();
        mOwnsDataDirectory = true;
    }
    mConfig.clock = mClock;
    if (!mConfig.renderer) {
        mConfig.renderer = mRecord;
    }
    if (!mConfig.audioDevice) {
        mConfig.audioDevice = mRecord;
    }
    if (!mConfig.input) {
        mConfig.input = mRecord;
    }
    if (!mConfig.window) {
        mConfig.window = mRecord;
    }
    mEngine = std::make_unique<Engine>(mConfig);
}

TestHost::~TestHost() {
    mEngine.reset();
    if (mOwnsDataDirectory) {
        std::error_code code;
        std::filesystem::remove_all(mConfig.dataDirectory, code);
    }
}

void TestHost::Step(float deltaSeconds) {
    mClock->Advance(deltaSeconds);
    mEngine->RunFrame(deltaSeconds);
}

void TestHost::Step(int frames, float deltaSeconds) {
    for (int i = 0; i < frames; ++i) {
        Step(deltaSeconds);
    }
}

void TestHost::Restart() {
    mEngine.reset();
    mEngine = std::make_unique<Engine>(mConfig);
}

} // namespace engine
