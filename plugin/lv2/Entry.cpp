// The C entry points an LV2 host looks up in the bundle's binary: the plug-in's descriptor and
// the face's, each call passing on to its Instance or Face.

#include "Face.h"
#include "Instance.h"

#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>

#include <cstring>

namespace dorva::lv2
{
    namespace
    {
        Instance& of (LV2_Handle handle) noexcept { return *static_cast<Instance*> (handle); }
        Face& faceOf (LV2UI_Handle handle) noexcept { return *static_cast<Face*> (handle); }

        const LV2_State_Interface stateInterface {
            [] (LV2_Handle h, LV2_State_Store_Function store, LV2_State_Handle handle, std::uint32_t, const LV2_Feature* const*)
            { return of (h).save (store, handle); },
            [] (LV2_Handle h, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, std::uint32_t, const LV2_Feature* const*)
            { return of (h).restore (retrieve, handle); }
        };

        const LV2_Options_Interface optionsInterface {
            [] (LV2_Handle h, LV2_Options_Option* options) { return of (h).getOptions (options); },
            [] (LV2_Handle h, const LV2_Options_Option* options) { return of (h).setOptions (options); }
        };

        const LV2UI_Idle_Interface idleInterface {
            [] (LV2UI_Handle h) { return faceOf (h).idle(); }
        };

        const LV2UI_Resize resizeInterface {
            nullptr,
            [] (LV2UI_Feature_Handle h, int width, int height) { return faceOf (h).resize (width, height); }
        };

        const std::string& uiUri()
        {
            static const std::string uri = std::string (JucePlugin_LV2URI) + uiSuffix;
            return uri;
        }
    }

    const LV2_Descriptor& descriptor() noexcept
    {
        static const LV2_Descriptor d {
            JucePlugin_LV2URI,
            [] (const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const* features) -> LV2_Handle
            { return Instance::make (rate, features); },
            [] (LV2_Handle h, std::uint32_t port, void* data) { of (h).connect (port, data); },
            [] (LV2_Handle h) { of (h).activate(); },
            [] (LV2_Handle h, std::uint32_t frames) { of (h).run (frames); },
            [] (LV2_Handle h) { of (h).deactivate(); },
            [] (LV2_Handle h) { delete &of (h); },
            [] (const char* uri) -> const void*
            {
                if (uri == nullptr)
                    return nullptr;
                if (std::strcmp (uri, LV2_STATE__interface) == 0)
                    return &stateInterface;
                if (std::strcmp (uri, LV2_OPTIONS__interface) == 0)
                    return &optionsInterface;
                return nullptr;
            }
        };
        return d;
    }

    const LV2UI_Descriptor& uiDescriptor() noexcept
    {
        static const LV2UI_Descriptor d {
            uiUri().c_str(),
            [] (const LV2UI_Descriptor*, const char* plugin, const char*, LV2UI_Write_Function write, LV2UI_Controller controller,
                LV2UI_Widget* widget, const LV2_Feature* const* features) -> LV2UI_Handle
            {
                if (plugin == nullptr || std::strcmp (plugin, JucePlugin_LV2URI) != 0)
                    return nullptr;
                return Face::make (write, controller, widget, features);
            },
            [] (LV2UI_Handle h) { delete &faceOf (h); },
            [] (LV2UI_Handle h, std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer)
            { faceOf (h).portEvent (port, size, format, buffer); },
            [] (const char* uri) -> const void*
            {
                if (uri == nullptr)
                    return nullptr;
                if (std::strcmp (uri, LV2_UI__idleInterface) == 0)
                    return &idleInterface;
                if (std::strcmp (uri, LV2_UI__resize) == 0)
                    return &resizeInterface;
                return nullptr;
            }
        };
        return d;
    }
}

extern "C"
{
    LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (std::uint32_t index)
    {
        return index == 0 ? &dorva::lv2::descriptor() : nullptr;
    }

    LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (std::uint32_t index)
    {
        return index == 0 ? &dorva::lv2::uiDescriptor() : nullptr;
    }
}
