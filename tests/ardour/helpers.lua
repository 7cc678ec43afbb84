-- What the Lua sessions of the Ardour tests share (ardour-session.sh runs them, headless in
-- ardour7-lua): loaded with dofile (os.getenv ("DORVA_ARDOUR_SCRIPTS") .. "/helpers.lua").
-- Ardour 7.3 frees a session's objects when the session closes, while Lua may still hold
-- them: a script keeps them only in its functions, and collects them before each close (close).

local helpers = {}

-- The value, or "error: WHAT" printed and the interpreter ended with status 1.
function helpers.need (value, what)
	if not value then
		print ("error: " .. what)
		io.stdout:flush ()
		os.exit (1)
	end
	return value
end

-- The COUNT fields of TEXT, separated by colons.
function helpers.fields (text, count)
	local out = {}
	for f in string.gmatch (text or "", "[^:]+") do out[#out + 1] = f end
	helpers.need (#out == count, "not " .. count .. " fields separated by colons: " .. tostring (text))
	return out
end

-- Ardour's dummy audio backend, the one a headless test has.
function helpers.dummy_backend ()
	helpers.need (AudioEngine:set_backend ("None (Dummy)", "", ""), "no dummy backend")
end

-- A MIDI track NAME of the session with stereo outputs, the instrument INFO in it (an empty
-- ARDOUR.PluginInfo () for none).
function helpers.new_track (name, info)
	local tracks = Session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
		ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2), true, info, nil, nil, 1, name,
		ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
	helpers.need (tracks:size () == 1, "no MIDI track " .. name)
	return tracks:front ()
end

-- The instrument of the track NAME: its processor and its plug-in.
function helpers.instrument (name)
	local route = Session:route_by_name (name)
	helpers.need (not route:isnil (), "the session has no track " .. name)
	local proc = route:the_instrument ()
	helpers.need (not proc:isnil (), "the track has no instrument")
	return proc, proc:to_insert ():plugin (0)
end

function helpers.close ()
	collectgarbage ()
	collectgarbage ()
	close_session ()
end

return helpers
