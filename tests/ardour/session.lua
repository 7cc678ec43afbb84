-- A session of Ardour's, headless (ardour7-lua), around one instrument: a new session, a MIDI
-- track with the instrument after a note source (notes.lua), then what the environment asks for:
--   DORVA_ARDOUR_DIR       the folder the session is made in (required)
--   DORVA_ARDOUR_KIND      VST3 or LV2 (required)
--   DORVA_ARDOUR_PLUGIN    the instrument: its name (VST3) or URI (LV2) (required)
--   DORVA_ARDOUR_PRESET    a preset's label, loaded once the instrument is in the track
--   DORVA_ARDOUR_REOPEN    1: the session saved, closed and opened again before what follows
--   DORVA_ARDOUR_AUTOMATE  INDEX:FROM:TO: control INDEX automated, FROM to TO over the export
--   DORVA_ARDOUR_NOTE      KEY:VELOCITY:START:LENGTH, the note played (seconds; 60:100:0.25:1)
--   DORVA_ARDOUR_PLAY      SECONDS: the session played from its start for SECONDS, and the level
--                          of the master bus measured (meter.lua), over the whole and apart
--                          before and after DORVA_ARDOUR_SPLIT seconds (half of SECONDS)
-- It prints what it did, a line each: "presets N" (the presets Ardour lists), "preset LABEL",
-- "control NUMBER VALUE LABEL" for each input control (numbered among the controls, as
-- DORVA_ARDOUR_AUTOMATE counts them), "changed by the preset N" (the controls whose values
-- differ from before the preset), "level whole|before|after DB" (dBFS, the mean power of
-- both channels); a failure ends it with "error: ..." and status 1.
-- The level is measured as the session plays, not from an export: Ardour 7.3 headless corrupts
-- its heap in one export of four to ten, with no plug-in in the session at all.
-- Ardour 7.3 frees a session's objects when the session closes, while Lua may still hold
-- them: the objects are kept only in the functions below, and collected before each close.

local function need (value, what)
	if not value then
		print ("error: " .. what)
		io.stdout:flush ()
		os.exit (1)
	end
	return value
end

local function fields (text, count)
	local out = {}
	for f in string.gmatch (text or "", "[^:]+") do out[#out + 1] = f end
	need (#out == count, "not " .. count .. " fields separated by colons: " .. tostring (text))
	return out
end

local dir = need (os.getenv ("DORVA_ARDOUR_DIR"), "DORVA_ARDOUR_DIR is not set")
local kinds = { VST3 = ARDOUR.PluginType.VST3, LV2 = ARDOUR.PluginType.LV2 }
local kind = need (kinds[os.getenv ("DORVA_ARDOUR_KIND") or ""], "DORVA_ARDOUR_KIND is not VST3 or LV2")
local wanted = need (os.getenv ("DORVA_ARDOUR_PLUGIN"), "DORVA_ARDOUR_PLUGIN is not set")
local name, rate = "dorva", 48000
local seconds = tonumber (os.getenv ("DORVA_ARDOUR_PLAY") or "3")
local length = math.floor (seconds * rate)

local function instrument ()
	local route = need (Session:route_by_name ("Synth"), "the session has no track Synth")
	local proc = route:the_instrument ()
	need (not proc:isnil (), "the track has no instrument")
	return proc, proc:to_insert ():plugin (0)
end

local function close ()
	collectgarbage ()
	collectgarbage ()
	close_session ()
end

-- The track, its instrument and its note source.
local function build ()
	local info = ARDOUR.LuaAPI.new_plugin_info (wanted, kind)
	need (not info:isnil (), "Ardour does not list the plug-in " .. wanted)
	local count = 0
	for _ in info:get_presets ():iter () do count = count + 1 end
	print ("presets " .. count)

	local tracks = Session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
		ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2), true, info, nil, nil, 1, "Synth",
		ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
	need (tracks:size () == 1, "no MIDI track with the instrument")
	local notes = ARDOUR.LuaAPI.new_luaproc (Session, "DORVA test notes")
	need (not notes:isnil (), "no note source (notes.lua is not in the scripts folder)")
	need (tracks:front ():add_processor_by_index (notes, 0, nil, true) == 0, "the note source was not added")
	local note = fields (os.getenv ("DORVA_ARDOUR_NOTE") or "60:100:0.25:1", 4)
	for i = 1, 4 do ARDOUR.LuaAPI.set_processor_param (notes, i - 1, tonumber (note[i])) end
end

-- The input controls' values, by their numbers among the controls.
local function controls ()
	local proc, plugin = instrument ()
	local values, labels = {}, {}
	local control = 0
	for i = 0, plugin:parameter_count () - 1 do
		if plugin:parameter_is_control (i) then
			if plugin:parameter_is_input (i) then
				values[control] = ARDOUR.LuaAPI.get_processor_param (proc, control, true)
				labels[control] = plugin:parameter_label (i)
			end
			control = control + 1
		end
	end
	return values, labels
end

local before_preset = nil

local function load_preset (label)
	local _, plugin = instrument ()
	local preset = plugin:preset_by_label (label)
	need (preset and preset.valid, "no preset labelled " .. label)
	before_preset = controls ()
	need (plugin:load_preset (preset), "the preset " .. label .. " did not load")
	print ("preset " .. plugin:last_preset ().label)
end

local function automate (text)
	local a = fields (text, 3)
	local proc, plugin = instrument ()
	local list, curve = ARDOUR.LuaAPI.plugin_automation (proc, tonumber (a[1]))
	need (not list:isnil (), "control " .. a[1] .. " cannot be automated")
	curve:add (Temporal.timepos_t (0), tonumber (a[2]), false, false)
	curve:add (Temporal.timepos_t (length), tonumber (a[3]), false, false)
	local port = plugin:nth_parameter (tonumber (a[1]), true)
	local lane = proc:to_insert ():to_automatable ():automation_control (
		Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, port), false)
	need (not lane:isnil (), "control " .. a[1] .. " has no automation lane")
	lane:set_automation_state (ARDOUR.AutoState.Play)
end

local function print_controls ()
	local values, labels = controls ()
	local changed = 0
	local numbers = {}
	for control in pairs (values) do numbers[#numbers + 1] = control end
	table.sort (numbers)
	for _, control in ipairs (numbers) do
		local value = values[control]
		print (string.format ("control %d %.9g %s", control, value, labels[control]))
		if before_preset and before_preset[control] ~= value then changed = changed + 1 end
	end
	if before_preset then print ("changed by the preset " .. changed) end
end

local function decibels (power)
	return power > 0 and 10 * math.log (power, 10) or -math.huge
end

-- Plays the session from its start for `seconds`, the meter at the head of the master bus.
local function play ()
	local split = tonumber (os.getenv ("DORVA_ARDOUR_SPLIT") or tostring (seconds / 2))
	local meter = ARDOUR.LuaAPI.new_luaproc (Session, "DORVA test meter")
	need (not meter:isnil (), "no meter (meter.lua is not in the scripts folder)")
	need (Session:master_out ():add_processor_by_index (meter, 0, nil, true) == 0, "the meter was not added")
	ARDOUR.LuaAPI.set_processor_param (meter, 0, split)
	ARDOUR.LuaAPI.set_processor_param (meter, 1, seconds)

	local ui = ARDOUR.TransportRequestSource.TRS_UI
	Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ui)
	local wait = 0
	while Session:transport_sample () ~= 0 or Session:transport_rolling () do
		ARDOUR.LuaAPI.usleep (10000)
		wait = wait + 1
		need (wait < 1000, "the transport did not go to the start")
	end
	Session:request_roll (ui)
	wait = 0
	while Session:transport_sample () < length + rate / 10 do
		ARDOUR.LuaAPI.usleep (10000)
		wait = wait + 1
		need (wait < 100 * (seconds + 30), "the transport did not play to the end")
	end
	Session:request_stop (false, false, ui)

	local value = function (n) return ARDOUR.LuaAPI.get_processor_param (meter, n, true) end
	local before, after = value (2), value (3)
	local frames_before, frames_after = value (4), value (5)
	need (frames_before + frames_after == length, string.format ("the meter counted %d frames of %d",
		math.floor (frames_before + frames_after), length))
	print (string.format ("level whole %.3f", decibels ((before * frames_before + after * frames_after) / length)))
	print (string.format ("level before %.3f", decibels (before)))
	print (string.format ("level after %.3f", decibels (after)))
end

need (AudioEngine:set_backend ("None (Dummy)", "", ""), "no dummy backend")
need (create_session (dir, name, rate), "the session was not made in " .. dir)
build ()

local label = os.getenv ("DORVA_ARDOUR_PRESET")
if label then load_preset (label) end

if os.getenv ("DORVA_ARDOUR_REOPEN") == "1" then
	need (Session:save_state ("", false, false, false, false, false) == 0, "the session was not saved")
	close ()
	need (load_session (dir, name), "the saved session did not open")
end

local lane = os.getenv ("DORVA_ARDOUR_AUTOMATE")
if lane then automate (lane) end
print_controls ()

if os.getenv ("DORVA_ARDOUR_PLAY") then play () end

close ()
quit ()
