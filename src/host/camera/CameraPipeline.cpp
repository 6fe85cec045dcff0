/*
 * Turns a camera or a generated pattern into RGBA frames in memory. Start initialises GStreamer,
 * makes the source, links it through conversion, scaling and a format filter to an app sink, and
 * sets it all playing. From then on GStreamer's streaming thread calls OnNewSample, which copies
 * each frame into the exchange, while the owner polls TakeFailure for an error or the end of the
 * stream.
 */
#include "host/camera/CameraPipeline.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <cstring>
#include <mutex>

namespace host {

namespace {

// A sky-blue field with a yellow ball that moves about it: plainly not a camera, and moving, so a
// stalled feed shows at once.
constexpr guint kPatternBackground = 0xff9fd3f0;
constexpr guint kPatternBall = 0xfff5c542;

// Takes the error over: its text is copied before the error is freed, and the caller's pointer is
// left null.
std::string TakeMessage(GError*& error) {
    std::string text = error && error->message ? error->message : "unknown error";
    g_clear_error(&error);
    return text;
}

// Copies one RGBA sample into the exchange, row by row (GStreamer rows may be padded).
void CopySample(GstSample* sample, FrameExchange& frames) {
    GstVideoInfo info;
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps)) return;
    const int width = GST_VIDEO_INFO_WIDTH(&info), height = GST_VIDEO_INFO_HEIGHT(&info);
    const int stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
    const size_t row = static_cast<size_t>(width) * 4;
    GstMapInfo map;
    // The sizes are checked before mapping, so a return here leaves nothing to unmap.
    if (width <= 0 || height <= 0 || !gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
    // The last row may come without its padding, so it counts only as pixels. For 640 × 480 with a
    // stride of 2624, a row is 2560 bytes and the buffer needs 2624 * 479 + 2560 = 1259456; a
    // smaller one is skipped rather than read past its end.
    if (map.size >= static_cast<size_t>(stride) * (height - 1) + row) {
        std::vector<uint8_t>& spare = frames.Spare();
        spare.resize(row * height);
        for (int y = 0; y < height; ++y) std::memcpy(spare.data() + row * y, map.data + static_cast<size_t>(stride) * y, row);
        frames.Publish(width, height);
    }
    gst_buffer_unmap(buffer, &map);
}

// Called on the streaming thread, with the FrameExchange that AddSink registered as data. The sink
// gives no sample once it is stopped or at its end. A pulled sample belongs to this function and
// must be released.
GstFlowReturn OnNewSample(GstAppSink* sink, gpointer data) {
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample) return GST_FLOW_FLUSHING;
    CopySample(sample, *static_cast<FrameExchange*>(data));
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

// The device returned is borrowed from the list, so it must be used before the list is freed. When
// several share a name, the first wins.
GstDevice* FindDevice(GList* devices, const std::string& name) {
    for (GList* item = devices; item; item = item->next) {
        gchar* displayName = gst_device_get_display_name(GST_DEVICE(item->data));
        const bool match = displayName && name == displayName;
        g_free(displayName);
        if (match) return GST_DEVICE(item->data);
    }
    return nullptr;
}

// The monitor is never started, so this probes for the devices present right now. The caller owns
// the list and a reference to each device in it.
GList* ListDevices() {
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
    GList* devices = gst_device_monitor_get_devices(monitor);
    gst_object_unref(monitor);
    return devices;
}

}  // namespace

// Runs GStreamer's start-up once per process, whichever thread asks first. The outcome is kept, so
// after a failure later callers get the same error and no new attempt.
bool CameraPipeline::Initialise(std::string& error) {
    static std::once_flag once;
    static std::string failure;
    std::call_once(once, [] {
        GError* initError = nullptr;
        if (!gst_init_check(nullptr, nullptr, &initError)) failure = "GStreamer cannot start: " + TakeMessage(initError);
    });
    error = failure;
    return failure.empty();
}

std::vector<CameraDevice> CameraPipeline::Devices() {
    std::vector<CameraDevice> found;
    std::string error;
    if (!Initialise(error)) return found;
    GList* devices = ListDevices();
    for (GList* item = devices; item; item = item->next) {
        gchar* name = gst_device_get_display_name(GST_DEVICE(item->data));
        found.push_back({name ? name : "", found.empty()});
        g_free(name);
    }
    g_list_free_full(devices, gst_object_unref);
    return found;
}

std::unique_ptr<CameraPipeline> CameraPipeline::Start(Source source, const std::string& deviceName, int width,
                                                      int height, int framesPerSecond, std::string& error) {
    if (!Initialise(error)) return nullptr;
    // The constructor is private, out of make_unique's reach. From here on an early return cleans
    // up the half-built pipeline through the destructor.
    std::unique_ptr<CameraPipeline> camera(new CameraPipeline());
    camera->pipeline = gst_pipeline_new("camera");
    camera->bus = gst_element_get_bus(camera->pipeline);
    GstElement* last = camera->AddSource(source, deviceName, width, height, framesPerSecond, error);
    if (!last || !camera->AddSink(last, width, height, error)) return nullptr;
    if (gst_element_set_state(camera->pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        // Catches only an immediate refusal, for which the bus often holds a fuller reason. A
        // source that fails after this point reports through TakeFailure in a later frame.
        error = camera->TakeFailure();
        if (error.empty()) error = "the video source did not start";
        return nullptr;
    }
    return camera;
}

GstElement* CameraPipeline::Add(const char* factory, std::string& error) {
    GstElement* element = gst_element_factory_make(factory, nullptr);
    if (!element) {
        error = std::string("the GStreamer element \"") + factory + "\" is missing";
        return nullptr;
    }
    // The pipeline now owns the element, so the pointer returned is borrowed and needs no release.
    gst_bin_add(GST_BIN(pipeline), element);
    return element;
}

GstElement* CameraPipeline::AddSource(Source source, const std::string& deviceName, int width, int height,
                                      int framesPerSecond, std::string& error) {
    if (source == Source::TestPattern) {
        GstElement* pattern = Add("videotestsrc", error);
        GstElement* size = pattern ? Add("capsfilter", error) : nullptr;
        if (!size) return nullptr;
        gst_util_set_object_arg(G_OBJECT(pattern), "pattern", "ball");
        // A live source makes frames at the pace of the clock. The sink does not wait for the
        // clock, so without this the pattern would run as fast as the processor allows.
        g_object_set(pattern, "is-live", TRUE, "background-color", kPatternBackground, "foreground-color",
                     kPatternBall, nullptr);
        GstCaps* caps = gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, width, "height", G_TYPE_INT, height,
                                            "framerate", GST_TYPE_FRACTION, framesPerSecond, 1, nullptr);
        g_object_set(size, "caps", caps, nullptr);
        gst_caps_unref(caps);
        return gst_element_link(pattern, size) ? size : nullptr;
    }
    if (deviceName.empty()) return Add("v4l2src", error);
    GList* devices = ListDevices();
    GstDevice* device = FindDevice(devices, deviceName);
    GstElement* camera = device ? gst_device_create_element(device, nullptr) : nullptr;
    // The new element does not depend on the list, which is freed here whether or not a device was
    // found.
    g_list_free_full(devices, gst_object_unref);
    if (!camera) {
        error = "no camera named \"" + deviceName + "\"";
        return nullptr;
    }
    gst_bin_add(GST_BIN(pipeline), camera);
    return camera;
}

bool CameraPipeline::AddSink(GstElement* source, int width, int height, std::string& error) {
    GstElement* convert = Add("videoconvert", error);
    GstElement* scale = convert ? Add("videoscale", error) : nullptr;
    GstElement* format = scale ? Add("capsfilter", error) : nullptr;
    GstElement* sink = format ? Add("appsink", error) : nullptr;
    if (!sink) return false;
    // The filter makes the converters end at this format whatever the source delivers. CopySample
    // relies on it when it counts four bytes a pixel.
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGBA", "width", G_TYPE_INT, width,
                                        "height", G_TYPE_INT, height, "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1,
                                        nullptr);
    g_object_set(format, "caps", caps, nullptr);
    gst_caps_unref(caps);
    // Only the newest frame matters: older ones are dropped rather than queued, and frames are
    // taken as they come instead of being held to a clock.
    g_object_set(sink, "max-buffers", 1u, "drop", TRUE, "sync", FALSE, nullptr);
    // Zeroed so that the callbacks not used stay null. The sink copies the struct, but it keeps
    // the bare pointer to frames, which must therefore outlive the streaming.
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = OnNewSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, &frames, nullptr);
    if (!gst_element_link_many(source, convert, scale, format, sink, nullptr)) {
        error = "the video source gives no picture that can be converted";
        return false;
    }
    return true;
}

// Popping with a filter discards the other messages queued ahead of a match, so status messages do
// not pile up on the bus.
std::string CameraPipeline::TakeFailure() {
    GstMessage* message =
        gst_bus_pop_filtered(bus, static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_EOS));
    if (!message) return {};
    std::string text = "the video source stopped";
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError* error = nullptr;
        gchar* debug = nullptr;
        gst_message_parse_error(message, &error, &debug);
        text = TakeMessage(error);
        g_free(debug);
    }
    gst_message_unref(message);
    return text;
}

CameraPipeline::~CameraPipeline() {
    if (pipeline) {
        // Stopping waits for the streaming thread, so no OnNewSample can still be writing when
        // frames is destroyed after this body.
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }
    if (bus) gst_object_unref(bus);
}

}  // namespace host
